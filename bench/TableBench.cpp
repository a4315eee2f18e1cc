// The cost of one frame of scrolling a table: the content offset moves, the table lays out the
// rows that come into view (reusing the cells of those that left) and the compositor redraws the
// screen, 375 x 667 points at scale 2.
//   long table   10,000 rows, scrolling on through them 7 points a frame;
//   short table  20 rows, scrolling up and down the little they allow, 7 points a frame.
// It prints the long table's frame against the short one's (goal: within 1.5 times), measured in
// interleaved rounds (PairedRatio) on the CPU time of the drawing thread, the median of the rounds' ratios with its spread:
// with reuse, a frame costs what the rows in view cost, however long the table.

#include "platform/graphics/FontLibrary.h"
#include "platform/layers/Compositor.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include "bench/PairedRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr kit::Size kScreen{375, 667};
constexpr double kScale = 2;
constexpr double kStep = 7;

class Rows : public kit::TableViewDataSource {
public:
    explicit Rows(long count) : count_(count) {}

    long tableViewNumberOfRowsInSection(kit::TableView&, long) override { return count_; }
    std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& table,
                                                                       const kit::IndexPath& path) override {
        auto cell = table.dequeueReusableCell("row");
        if (!cell) {
            cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Value1, "row");
        }
        cell->textLabel().setText("商机 " + std::to_string(path.row + 1));
        cell->detailTextLabel()->setText(std::to_string((path.row * 37) % 1000) + " 次");
        return cell;
    }

private:
    long count_;
};

// A window showing a table of `rows` rows on its own compositor.
struct Screen {
    explicit Screen(long rows) : source(std::make_shared<Rows>(rows)) {
        static const bool fonts = kit::FontLibrary::shared().loadConfig(std::string(ZOVA_SOURCE_DIR) + "/resources/fonts/fonts.conf");
        (void)fonts;
        window = std::make_shared<kit::Window>(kit::Rect{{}, kScreen});
        table = std::make_shared<kit::TableView>(window->bounds());
        table->setDataSource(source);
        window->addSubview(table);
        compositor = std::make_unique<kit::Compositor>(window->layerPtr(), kScreen, kScale);
        compositor->renderFrame();
    }

    std::shared_ptr<Rows> source;
    std::shared_ptr<kit::Window> window;
    std::shared_ptr<kit::TableView> table;
    std::unique_ptr<kit::Compositor> compositor;
};

// Frames of scrolling on through the long table, from the top again at its end.
PairedRatio::Work scrollingOn(Screen& screen) {
    return {[&screen, y = 0.0](std::int64_t iterations) mutable {
        const double end = screen.table->maximumContentOffset().y;
        for (std::int64_t i = 0; i < iterations; ++i) {
            y = y + kStep > end ? 0 : y + kStep;
            screen.table->setContentOffset({0, y});
            benchmark::DoNotOptimize(screen.compositor->renderFrame());
        }
    }};
}

// Frames of scrolling up and down the little the short table allows.
PairedRatio::Work scrollingToAndFro(Screen& screen) {
    return {[&screen, y = 0.0, step = kStep](std::int64_t iterations) mutable {
        const double end = screen.table->maximumContentOffset().y;
        for (std::int64_t i = 0; i < iterations; ++i) {
            if (y + step > end || y + step < 0) {
                step = -step;
            }
            y += step;
            screen.table->setContentOffset({0, y});
            benchmark::DoNotOptimize(screen.compositor->renderFrame());
        }
    }};
}

}  // namespace

int main() {
    Screen longTable(10000);
    Screen shortTable(20);
    const auto frame = PairedRatio().measure(scrollingOn(longTable), scrollingToAndFro(shortTable));
    std::printf("scrolling frame: 10,000 rows %.3f ms, 20 rows %.3f ms: %s times (goal: within 1.5) %s\n",
                frame.variantSeconds * 1e3, frame.baselineSeconds * 1e3, frame.withSpread(2).c_str(),
                frame.verdict(1.5));
    return 0;
}
