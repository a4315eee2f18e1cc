#pragma once

#include "platform/graphics/Color.h"

#include <cstdint>

// The colours of the app's screens that its images share.
namespace images::palette {

constexpr kit::Color hex(std::uint32_t rgb, double alpha = 1) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

inline constexpr kit::Color kAccent = hex(0x44C0FE);        // selected titles, fields, series 0
inline constexpr kit::Color kAccentDark = hex(0x2F9ACE);    // the accent pressed
inline constexpr kit::Color kMuted = hex(0x3E7793);         // titles at rest
inline constexpr kit::Color kPale = hex(0xB1D7FE);          // light text on the dark screens
inline constexpr kit::Color kMenuText = hex(0x83A1BF);      // the side menu's captions
inline constexpr kit::Color kRule = hex(0x224150);          // separator lines
inline constexpr kit::Color kNavy = hex(0x04202D);          // panels on the dark screens
inline constexpr kit::Color kDeep = hex(0x000D18);          // the darkest backdrop
inline constexpr kit::Color kTileText = hex(0x809EBA);      // CRM tiles at rest
inline constexpr kit::Color kTileSelected = hex(0x4BBBFA);  // CRM tiles pressed
inline constexpr kit::Color kMember = hex(0xE210E5);        // members' series and pins
inline constexpr kit::Color kHint = hex(0xB4355E);          // hints on the check pages
inline constexpr kit::Color kGreyText = hex(0x686868);
inline constexpr kit::Color kPaper = hex(0xE5E5E5);         // the check pages' grey area

}  // namespace images::palette
