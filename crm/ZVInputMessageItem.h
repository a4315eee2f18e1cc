#pragma once

#include "foundation/state/ZVBaseModel.h"

#include <string>

// One row of the opportunity input form. A leading "*" in the title marks a required row. For a
// read-only row the placeholder is the value shown, and the row's text.
class ZVInputMessageItem : public ZVBaseModel {
public:
    enum CellType : unsigned { kTextField = 0, kTypeSwitch = 1, kReadOnly = 2 };

    std::string itemTitle;
    std::string placeHolder;
    std::string itemText;
    unsigned cellType = kTextField;
    unsigned enterprisetype = 1;  // switch row: 1 enterprise, 0 personal
    long keyboardType = 0;        // 0 default, 5 phone pad
};
