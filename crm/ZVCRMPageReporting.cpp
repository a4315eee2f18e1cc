/*
 * Reports a screen's appearance to analytics and then to its reporter, and passes that reporter on
 * to further screens.
 */
#include "crm/ZVCRMPageReporting.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "platform/ui/ViewController.h"

void ZVCRMPageReporting::handPageReporterTo(kit::ViewController& screen) const {
    // Null for a screen without page reporting, which is then left alone; an existing reporter is
    // kept.
    auto* reporting = dynamic_cast<ZVCRMPageReporting*>(&screen);
    if (reporting && !reporting->pageReporter_) reporting->pageReporter_ = pageReporter_;
}

void ZVCRMPageReporting::pageWillAppear(const std::string& page) const {
    ZVAnalytics::beginPage(page);
    if (pageReporter_) pageReporter_(page);
}

void ZVCRMPageReporting::pageWillDisappear(const std::string& page) { ZVAnalytics::endPage(page); }
