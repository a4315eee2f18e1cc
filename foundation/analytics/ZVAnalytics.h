#pragma once

#include <string>

class ZVAnalytics {
public:
    // The device's model name ("iPhone 6" for "iPhone7,2"); a machine identifier that the table
    // lacks comes back with every "," replaced by "-".
    static std::string deviceString();
};
