#pragma once

class ZVShopView;

// The owner of the shop sheet (the shops map), on the main thread.
class ZVShopViewDelegate {
public:
    virtual ~ZVShopViewDelegate() = default;

    // The sheet has slid away below the map.
    virtual void dismissFromSuperView(ZVShopView& sheet) = 0;
};
