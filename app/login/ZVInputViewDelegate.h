#pragma once

#include <string>

class ZVInputView;

// What the sign-in input field tells its owner, the sign-in card. Both are optional.
class ZVInputViewDelegate {
public:
    virtual ~ZVInputViewDelegate() = default;

    // The name step ended (next button, return key or a pre-filled name) with this text, which
    // may be empty.
    virtual void inputViewNameDidEndEditing(ZVInputView& view, const std::string& text) {
        (void)view;
        (void)text;
    }
    // The password step ended with this text, which may be empty.
    virtual void inputViewPasswordDidEndEditing(ZVInputView& view, const std::string& text) {
        (void)view;
        (void)text;
    }
};
