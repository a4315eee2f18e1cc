#pragma once

// The lower-case first letter of a Mandarin reading of a CJK ideograph U+4E00..U+9FA5 (one of
// a-h, j-t, w-z); "#" for any other UTF-16 code unit (ASCII, punctuation, kana, surrogate halves,
// U+9FA6 and above). For an ideograph with several readings it gives one of them; 长 and 重 give
// "z". The table behind it is generated at build time by tools/make-hanzi-initials.
char hanziInitialLetter(char16_t unit);
