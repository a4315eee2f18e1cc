#pragma once

#include "platform/graphics/Font.h"
#include "services/ZVCheckCellBase.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {
class Button;
}  // namespace kit

// The company row of the licence form: the title `titleLable`, the field `contentInput` and the
// lookup button `inputBtn` ("查询", "#44c1fe") at the right end. The field ends before the button
// and takes the largest font, up to the form's, in which its whole placeholder fits, so the hint
// is never cut. Main thread only.
class ZVCheckCellC : public ZVCheckCellBase {
public:
    static constexpr const char* kLookupTitle = "查询";
    static constexpr double kLookupWidth = 60;
    static constexpr double kLookupHeight = 30;
    static constexpr double kLookupGap = 5;

    explicit ZVCheckCellC(std::string reuseIdentifier = {});

    const std::shared_ptr<kit::Label>& titleLable() const { return titleLable_; }
    const std::shared_ptr<kit::TextField>& contentInput() const { return contentInput_; }
    const std::shared_ptr<kit::Button>& inputBtn() const { return inputBtn_; }

    void layoutSubviews() override;

private:
    // The field's font for its placeholder at its width, kept while both stay.
    struct FittedFont {
        std::string text;
        double width = 0;
        kit::Font font;
    };

    std::shared_ptr<kit::Label> titleLable_;
    std::shared_ptr<kit::TextField> contentInput_;
    std::shared_ptr<kit::Button> inputBtn_;
    std::optional<FittedFont> fittedFont_;
};
