#pragma once

// The owner of a shop's detail panel (the shop sheet), on the main thread.
class ZVShopDetailViewDelegate {
public:
    virtual ~ZVShopDetailViewDelegate() = default;

    // The header's back button was tapped.
    virtual void goBack() = 0;
};
