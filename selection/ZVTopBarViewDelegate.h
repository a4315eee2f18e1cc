#pragma once

// The owner screen of a filter bar (ZVTopBarView).
class ZVTopBarViewDelegate {
public:
    virtual ~ZVTopBarViewDelegate() = default;

    // A panel of this bar was laid open (the first opening and every switch to another title),
    // after the cover is laid and before the opening animation.
    virtual void topBarViewTitleClick() = 0;
    // Some bar closed a panel by the user's hand and flipped ZVParamModel::requestData: reload.
    // Told to the owner of every live bar, synchronously, before the closing animation starts.
    virtual void topBarViewTitleFilter() = 0;
    // A city or category row without a further column was chosen in this bar (the "全部" rows
    // included), after the choice is written and just before the panel closes.
    virtual void topBarViewDidSelectedLastitem() {}
};
