#pragma once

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
    // The return key was pressed; true sends the EditingDidEndOnExit actions.
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

}  // namespace kit
