#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

typedef struct _FcConfig FcConfig;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;

namespace kit {

class Font;

// The process's fonts: one fontconfig configuration, ours, and a Pango context per thread on it.
//
// The application loads resources/fonts/fonts.conf at start (loadConfig); from then on font
// lookup, measuring and drawing depend on that file and the installed font packages only, not on
// the user's or the system's fontconfig setup. Until then the system configuration is used.
//
// Threads: Pango font maps must not be shared between threads, so each thread gets its own font
// map and context on the shared configuration. Measuring and drawing text is therefore safe from
// any thread; a TextLayout stays on the thread that made it. The other members are thread-safe.
class FontLibrary {
public:
    static FontLibrary& shared();

    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Replaces the configuration with the file's. False, keeping the previous configuration, when
    // the file cannot be read or parsed.
    bool loadConfig(const std::filesystem::path& file);
    // The file last loaded, empty while the system configuration is in use.
    std::filesystem::path configFile() const;

    // Whether an installed font provides the family, directly or through the configuration's
    // mapping. Family names compare without regard to case.
    bool isFamilyAvailable(std::string_view family);
    // The installed family that text in `family` is drawn with (empty when nothing matches).
    std::string resolvedFamily(std::string_view family);

    // Opens the faces that text in these fonts is drawn with, Chinese and Latin, by laying out a
    // sample on the calling thread. The font files stay open and parsed for every thread's font
    // map, so a thread that draws with the fonts afterwards does not open them again: start-up
    // calls this on a worker thread for the fonts of the first frame.
    void openFaces(const std::vector<Font>& fonts);

    // The calling thread's Pango context on the current configuration: 1 point per user unit,
    // no hinting (so measures do not depend on the drawing scale), Chinese as the text language.
    // Owned by the library; valid on this thread until the configuration changes.
    PangoContext* contextForCurrentThread();

    // A new Pango description of the font, with the fallback families appended. The caller frees
    // it with pango_font_description_free.
    static PangoFontDescription* createDescription(const Font& font);

    // Lays out and draws the digits in the font on the calling thread, at `scale` device pixels
    // per point, so that its family's files are read, its shaping data built and the glyphs made
    // before the first text that needs them: call it while the thread is idle, ahead of a screen
    // whose first frame would otherwise load a face (some 5 ms on the main thread).
    void prepare(const Font& font, double scale = 1);

private:
    FontLibrary();

    // The current configuration with a reference for the caller, and its generation.
    FcConfig* acquireConfig(std::uint64_t* generation);

    mutable std::mutex mutex_;
    FcConfig* config_ = nullptr;
    std::atomic<std::uint64_t> generation_{1};
    std::filesystem::path configFile_;
    std::map<std::string, std::string> resolved_;  // lower-case family → installed family ("" none)
};

}  // namespace kit
