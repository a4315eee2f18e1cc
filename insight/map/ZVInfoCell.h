#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class ZVInfoModel;

// One post of a shop's detail: its title, its page views and a badge for its promotion type
// (none for ordinary posts). Main thread only.
class ZVInfoCell : public kit::TableViewCell {
public:
    static constexpr long kBadgeTag = 10;
    static constexpr double kTitleX = 15;
    static constexpr double kTitleY = 10;
    static constexpr double kTitleTrailing = 15;
    static constexpr double kTitleHeight = 20;
    static constexpr double kInfoTop = 8;

    explicit ZVInfoCell(std::string reuseIdentifier);

    // The badge image for a promotion type; none for an ordinary post.
    static std::optional<std::string> badgeImageName(const std::optional<std::string>& promotionType);

    const std::shared_ptr<ZVInfoModel>& infoModel() const { return infoModel_; }
    void setInfoModel(std::shared_ptr<ZVInfoModel> info);

    kit::Label& titleLbl() const { return *titleLbl_; }
    kit::Label& infoPVLbl() const { return *infoPVLbl_; }
    double titleRightConst() const { return titleRightConst_; }
    double infoLblTopConst() const { return infoLblTopConst_; }

    void layoutSubviews() override;

private:
    void dealPromotionTypeWithInfo(const ZVInfoModel& info);

    std::shared_ptr<kit::Label> titleLbl_;
    std::shared_ptr<kit::Label> infoPVLbl_;
    std::shared_ptr<ZVInfoModel> infoModel_;
    double titleRightConst_ = kTitleTrailing;
    double infoLblTopConst_ = kInfoTop;
};
