#pragma once

class KWFormView;

// Told about taps on the tappable cells of a grid.
class KWFormViewDelegate {
public:
    virtual ~KWFormViewDelegate() = default;

    virtual void formViewDidSelectColumnInRow(KWFormView& /*formView*/, long /*column*/, long /*row*/) {}
};
