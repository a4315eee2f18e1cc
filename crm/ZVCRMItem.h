#pragma once

#include <string>

// One tile of the CRM home: its caption, image and analytics event by type 0 to 8.
class ZVCRMItem {
public:
    unsigned itemType() const { return itemType_; }
    // Stores the type; for 0 to 8 also fills the caption, image and event (other values leave
    // them as they were).
    void setItemType(unsigned itemType);

    std::string itemTitle;
    std::string itemImgName;
    std::string operateType;

private:
    unsigned itemType_ = 0;
};
