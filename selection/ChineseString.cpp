/*
 * Builds one entry of trimmed text and key for each input, sorts the entries by key, and derives
 * the other results from that sorted list. IndexArray and LetterSortArray each run the sort
 * themselves, but on the same texts they start a new letter at the same places, so title i belongs
 * to group i. Both depend on the sort having put equal first characters next to each other.
 */
#include "selection/ChineseString.h"

#include "platform/core/Text.h"
#include "selection/HanziInitialLetter.h"

#include <algorithm>
#include <utility>

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The whole text matches [A-Za-z]+.
bool isAsciiLetters(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isAsciiLetter);
}

// Two kinds of key share one ordering: "shangHAI" becomes "Shanghai", while "北京2" becomes "BJ#",
// with one character for each UTF-16 unit.
std::string sortKey(const std::string& text) {
    if (isAsciiLetters(text)) {
        std::string key(text.size(), '\0');
        // Lowering everything before raising the first letter makes the key independent of the
        // input's case. The front() below is valid because isAsciiLetters rejects an empty text.
        std::transform(text.begin(), text.end(), key.begin(), asciiLower);
        key.front() = asciiUpper(key.front());
        return key;
    }
    const auto units = kit::toUtf16(text);
    std::string key;
    key.reserve(units.size());
    // "#" is no letter, so asciiUpper leaves it as it is.
    for (const char16_t unit : units) key.push_back(asciiUpper(hanziInitialLetter(unit)));
    return key;
}

// The first character of the key; an empty key (a text that was empty after trimming) has none
// and goes with the "#" keys, which it sorts just before.
char sectionLetter(const std::string& pinYin) { return pinYin.empty() ? '#' : pinYin.front(); }

}  // namespace

std::vector<ChineseString> ChineseString::ReturnSortChineseArrar(const std::vector<std::string>& texts) {
    std::vector<ChineseString> entries;
    entries.reserve(texts.size());
    for (const auto& text : texts) {
        ChineseString entry;
        entry.string = kit::trimWhitespaceAndNewlines(text);
        entry.pinYin = sortKey(entry.string);
        entries.push_back(std::move(entry));
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ChineseString& a, const ChineseString& b) { return a.pinYin < b.pinYin; });
    return entries;
}

std::vector<std::string> ChineseString::IndexArray(const std::vector<std::string>& texts) {
    std::vector<std::string> letters;
    for (const auto& entry : ReturnSortChineseArrar(texts)) {
        const char letter = sectionLetter(entry.pinYin);
        // Comparing with the last letter alone is enough, since the entries are sorted. Keys "",
        // "#G", "BJ" and "Beijing" give "#" and "B".
        if (letters.empty() || letters.back().front() != letter) letters.emplace_back(1, letter);
    }
    return letters;
}

std::vector<std::vector<std::string>> ChineseString::LetterSortArray(const std::vector<std::string>& texts) {
    std::vector<std::vector<std::string>> groups;
    char current = '\0';
    for (auto& entry : ReturnSortChineseArrar(texts)) {
        const char letter = sectionLetter(entry.pinYin);
        // The groups.empty() test opens the first group, so the starting value of current never
        // decides anything.
        if (groups.empty() || letter != current) {
            groups.emplace_back();
            current = letter;
        }
        // The entries belong to this call's own sorted vector, so their strings can be moved out.
        groups.back().push_back(std::move(entry.string));
    }
    return groups;
}

std::vector<std::string> ChineseString::SortArray(const std::vector<std::string>& texts) {
    std::vector<std::string> sorted;
    sorted.reserve(texts.size());
    for (auto& entry : ReturnSortChineseArrar(texts)) sorted.push_back(std::move(entry.string));
    return sorted;
}
