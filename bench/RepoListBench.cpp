// The cost of one frame of scrolling an opportunity pool: the 64-pt rows of the pool list
// (ZVRepoListViewCell, with its coloured title and measured time) over the sandbox's sample
// opportunities, the table laying out the rows that come into view and the compositor redrawing
// the 375 x 667-point screen at scale 2.
//   long pool   10,000 opportunities (the sample rows over and over), scrolling on 7 points a frame;
//   short pool  20 opportunities, scrolling up and down the little they allow.
// It prints the long pool's frame against the short one's (goal: within 1.5 times), measured in
// interleaved rounds (PairedRatio).

#include "crm/ZVRepoListModel.h"
#include "crm/ZVRepoListViewCell.h"
#include "platform/core/Files.h"
#include "platform/graphics/FontLibrary.h"
#include "platform/layers/Compositor.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include "bench/PairedRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr kit::Size kPoolScreen{375, 667};
constexpr double kPoolScale = 2;
constexpr double kPoolStep = 7;

// The public-sea rows of every sample account, as the list reply gives them.
ZVRepoListModel::List sampleRows() {
    ZVRepoListModel::List rows;
    const auto text = kit::Files::read(std::string(ZOVA_SOURCE_DIR) + "/sandbox/data/opportunities.json");
    const auto data = text ? kit::parseJson(*text) : std::nullopt;
    if (!data) return rows;
    for (const auto& account : data->value("accounts", kit::Json::array())) {
        const kit::Json pools = account.value("pools", kit::Json::object());
        for (const auto& [pool, records] : pools.items()) {
            for (const auto& record : records) {
                rows.push_back(ZVRepoListModel::modelWithJSON(kit::Json{
                    {"id", record.value("id", "")},
                    {"businessTime", record.value("refreshTime", "")},
                    {"customerName", record.value("customerName", "")},
                    {"name", record.value("name", "")},
                    {"stageName", record.value("stageName", "")},
                }));
            }
        }
    }
    return rows;
}

class PoolRows : public kit::TableViewDataSource {
public:
    PoolRows(const ZVRepoListModel::List& sample, long count) {
        for (long index = 0; index < count && !sample.empty(); ++index) {
            rows_.push_back(sample[static_cast<std::size_t>(index) % sample.size()]);
        }
    }

    long tableViewNumberOfRowsInSection(kit::TableView&, long) override { return static_cast<long>(rows_.size()); }
    std::shared_ptr<kit::TableViewCell> tableViewCellForRowAtIndexPath(kit::TableView& table,
                                                                       const kit::IndexPath& path) override {
        auto cell = ZVBaseTableViewCell::cellWithTableView<ZVRepoListViewCell>(&table);
        cell->setListM(rows_[static_cast<std::size_t>(path.row)]);
        return cell;
    }

private:
    ZVRepoListModel::List rows_;
};

struct PoolScreen {
    PoolScreen(const ZVRepoListModel::List& sample, long rows) : source(std::make_shared<PoolRows>(sample, rows)) {
        window = std::make_shared<kit::Window>(kit::Rect{{}, kPoolScreen});
        table = std::make_shared<kit::TableView>(window->bounds());
        table->setRowHeight(ZVRepoListViewCell::kRowHeight);
        table->setDataSource(source);
        window->addSubview(table);
        compositor = std::make_unique<kit::Compositor>(window->layerPtr(), kPoolScreen, kPoolScale);
        compositor->renderFrame();
    }

    std::shared_ptr<PoolRows> source;
    std::shared_ptr<kit::Window> window;
    std::shared_ptr<kit::TableView> table;
    std::unique_ptr<kit::Compositor> compositor;
};

PairedRatio::Work poolScrollingOn(PoolScreen& screen) {
    return {[&screen, y = 0.0](std::int64_t iterations) mutable {
        const double end = screen.table->maximumContentOffset().y;
        for (std::int64_t i = 0; i < iterations; ++i) {
            y = y + kPoolStep > end ? 0 : y + kPoolStep;
            screen.table->setContentOffset({0, y});
            benchmark::DoNotOptimize(screen.compositor->renderFrame());
        }
    }};
}

PairedRatio::Work poolScrollingToAndFro(PoolScreen& screen) {
    return {[&screen, y = 0.0, step = kPoolStep](std::int64_t iterations) mutable {
        const double end = screen.table->maximumContentOffset().y;
        for (std::int64_t i = 0; i < iterations; ++i) {
            if (y + step > end || y + step < 0) step = -step;
            y += step;
            screen.table->setContentOffset({0, y});
            benchmark::DoNotOptimize(screen.compositor->renderFrame());
        }
    }};
}

}  // namespace

int main() {
    (void)kit::FontLibrary::shared().loadConfig(std::string(ZOVA_SOURCE_DIR) + "/resources/fonts/fonts.conf");
    const auto sample = sampleRows();
    if (sample.empty()) {
        std::printf("no sample opportunities in sandbox/data/opportunities.json\n");
        return 1;
    }
    PoolScreen longPool(sample, 10000);
    PoolScreen shortPool(sample, 20);
    const auto frame = PairedRatio().measure(poolScrollingOn(longPool), poolScrollingToAndFro(shortPool));
    std::printf("pool scrolling frame: 10,000 opportunities %.3f ms, 20 opportunities %.3f ms: %s times "
                "(goal: within 1.5) %s\n",
                frame.variantSeconds * 1e3, frame.baselineSeconds * 1e3, frame.withSpread(2).c_str(),
                frame.verdict(1.5));
    return 0;
}
