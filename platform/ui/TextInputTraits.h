#pragma once

namespace kit {

// The kinds of on-screen keyboard, with the platform's values.
enum class KeyboardType {
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
    DecimalPad = 8,
};

// The title of the keyboard's return key, with the platform's values.
enum class ReturnKeyType {
    Default = 0,
    Go = 1,
    Next = 4,
    Search = 6,
    Send = 7,
    Done = 9,
};

enum class TextAutocorrectionType { Default = 0, No = 1, Yes = 2 };
enum class TextAutocapitalizationType { None = 0, Words = 1, Sentences = 2, AllCharacters = 3 };

// What a text input asks of the keyboard. The host's keyboard types the text; the keyboard type
// also limits what the number and phone pads accept, the other settings are kept for the
// keyboard to show.
struct TextInputTraits {
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    TextAutocorrectionType autocorrectionType = TextAutocorrectionType::Default;
    TextAutocapitalizationType autocapitalizationType = TextAutocapitalizationType::Sentences;
    bool secureTextEntry = false;

    friend bool operator==(const TextInputTraits&, const TextInputTraits&) = default;
};

}  // namespace kit
