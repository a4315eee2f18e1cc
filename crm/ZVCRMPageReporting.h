#pragma once

#include <functional>
#include <string>

namespace kit {
class ViewController;
}

// The page a CRM screen shows while it is on view: analytics times it, and the screen's page
// reporter hears its name each time the screen is about to appear (the application keeps it as
// the current page, whose timing it ends when the application goes to the background and begins
// again on its return). The application gives the reporter to the screens it makes by class
// name; a CRM screen hands its own on to the screens it opens that have none. Without a reporter
// only analytics hears of the page. Main thread only.
class ZVCRMPageReporting {
public:
    using PageReporter = std::function<void(const std::string& page)>;

    const PageReporter& pageReporter() const { return pageReporter_; }
    void setPageReporter(PageReporter reporter) { pageReporter_ = std::move(reporter); }

    // Gives this screen's reporter to a CRM screen that has none.
    void handPageReporterTo(kit::ViewController& screen) const;

protected:
    ZVCRMPageReporting() = default;
    ~ZVCRMPageReporting() = default;
    ZVCRMPageReporting(const ZVCRMPageReporting&) = default;
    ZVCRMPageReporting& operator=(const ZVCRMPageReporting&) = default;

    // The screen is about to appear: the page's timing begins and the reporter hears its name.
    void pageWillAppear(const std::string& page) const;
    // The screen is about to disappear: the page's timing ends.
    static void pageWillDisappear(const std::string& page);

private:
    PageReporter pageReporter_;
};
