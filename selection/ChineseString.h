#pragma once

#include <string>
#include <vector>

// A text with its sort key, and the sorting and letter grouping of texts by that key, which the
// city lists use for their letter sections.
//
// The key of a text, after white space and line breaks are trimmed from both ends: a text of ASCII
// letters only is capitalised ("beijing" gives "Beijing"); an empty text has the empty key; any
// other text gives, per UTF-16 code unit, the upper-cased hanziInitialLetter ("北京" gives "BJ",
// "A股" gives "#G"). Keys compare by character code, so "#" keys come before "A" and "BJ" before
// "Beijing"; texts with equal keys keep their order. An empty key belongs to the "#" section.
//
// The operations keep no state and run on the caller's thread.
class ChineseString {
public:
    std::string string;  // the trimmed text
    std::string pinYin;  // its sort key

    // One entry per text, in key order.
    static std::vector<ChineseString> ReturnSortChineseArrar(const std::vector<std::string>& texts);
    // The section letters (the first character of the keys) in key order, each once.
    static std::vector<std::string> IndexArray(const std::vector<std::string>& texts);
    // The trimmed texts grouped by section letter, groups and members in key order.
    static std::vector<std::vector<std::string>> LetterSortArray(const std::vector<std::string>& texts);
    // The trimmed texts in key order.
    static std::vector<std::string> SortArray(const std::vector<std::string>& texts);
};
