#pragma once

#include "platform/core/Text.h"

#include <string>

namespace kit {

class TextField;

// Optional answers and notices of a text field; every default allows.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;

    // Before the field takes the keyboard; false keeps it from editing.
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    // Before the field gives up the keyboard; false keeps it editing (endEditing(true) does not
    // ask).
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // Before a change the user makes (typing, delete, cut, paste): the UTF-16 range of the text
    // that is replaced and what replaces it (empty for a deletion); false leaves the text as it is.
    virtual bool textFieldShouldChangeCharacters(TextField&, Utf16Range, const std::string&) { return true; }
    // The return key was pressed; true sends the EditingDidEndOnExit actions.
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

}  // namespace kit
