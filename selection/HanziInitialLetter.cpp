/*
 * Indexes a generated table by the unit's offset from the first covered code.
 */
#include "selection/HanziInitialLetter.h"

#include "pinyin/HanziInitialLetters.inc"

char hanziInitialLetter(char16_t unit) {
    if (unit < kHanziInitialLettersFirst || unit > kHanziInitialLettersLast) return '#';
    return kHanziInitialLetters[unit - kHanziInitialLettersFirst];
}
