// Selection data costs: the letter sections of 3,000 real city names, as the city list builds them,
// and 1,000 category models filled from records, whose sort keys need a Mandarin transliteration.
//
// Beside them, in the same run: ICU's cost of making the Han-to-Latin transliterator (the first
// time in the process, and again once ICU has its rules cached), and of transliterating the same
// 1,000 category names one by one with a transliterator made beforehand, the floor of the fill.
// The category fill and its floor are measured in interleaved rounds (PairedRatio), their ratio the
// median of the rounds' ratios with its spread; the rest through Google Benchmark. After the runs
// the program prints the figures against their goals.

#include "foundation/state/ZVCateModel.h"
#include "platform/services/StringTransform.h"
#include "selection/ChineseString.h"

#include "bench/PairedRatio.h"

#include <benchmark/benchmark.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRepetitions = 5;
constexpr std::size_t kCategoryCount = 1000;
constexpr const char* kTransform = "Han-Latin; NFD; [:Nonspacing Mark:] Remove; NFC";

std::vector<std::string> readLines(const char* name) {
    std::ifstream in(std::filesystem::path(ZOVA_SOURCE_DIR) / "tests/data" / name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    if (lines.empty()) {
        std::fprintf(stderr, "SelectionBench: no data in tests/data/%s\n", name);
        std::exit(1);
    }
    return lines;
}

const std::vector<std::string>& cityNames() {
    static const auto names = readLines("city-names.txt");
    return names;
}

// 1,000 category names: the real names in turn.
const std::vector<std::string>& categoryNames() {
    static const auto names = [] {
        const auto real = readLines("category-names.txt");
        std::vector<std::string> names;
        for (std::size_t i = 0; i < kCategoryCount; ++i) names.push_back(real[i % real.size()]);
        return names;
    }();
    return names;
}

std::unique_ptr<icu::Transliterator> makeTransliterator() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> transliterator(
        icu::Transliterator::createInstance(kTransform, UTRANS_FORWARD, status));
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "SelectionBench: no transliterator: %s\n", u_errorName(status));
        std::exit(1);
    }
    return transliterator;
}

void BM_CitySections(benchmark::State& state) {
    const auto& names = cityNames();
    for (auto _ : state) {
        auto letters = ChineseString::IndexArray(names);
        auto groups = ChineseString::LetterSortArray(names);
        benchmark::DoNotOptimize(letters);
        benchmark::DoNotOptimize(groups);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * names.size()));
}

// The category models filled from 1,000 records, as the category list fills them.
class CategoryFill {
public:
    CategoryFill() {
        std::int32_t id = 1;
        for (const auto& name : categoryNames()) {
            records_.push_back(
                {{"cateid", id++}, {"catename", name}, {"depth", 1}, {"subcate", kit::Json::array()}});
        }
        kit::StringTransform::mandarinLatinStrippingDiacritics("");  // the process's one transliterator
    }

    PairedRatio::Work work() const {
        return {[this](std::int64_t iterations) {
            for (std::int64_t i = 0; i < iterations; ++i) {
                ZVCateModel::List models;
                models.reserve(records_.size());
                for (const auto& record : records_) models.push_back(ZVCateModel::modelWithDic(record));
                benchmark::DoNotOptimize(models);
            }
        }};
    }

private:
    std::vector<kit::Json> records_;
};

// The same 1,000 names transliterated one by one with a transliterator made beforehand.
class BareTransliteration {
public:
    BareTransliteration() : transliterator_(makeTransliterator()) {}

    PairedRatio::Work work() const {
        return {[this](std::int64_t iterations) {
            for (std::int64_t i = 0; i < iterations; ++i) {
                for (const auto& name : categoryNames()) {
                    auto text = icu::UnicodeString::fromUTF8(name);
                    transliterator_->transliterate(text);
                    std::string latin;
                    text.toUTF8String(latin);
                    benchmark::DoNotOptimize(latin);
                }
            }
        }};
    }

private:
    std::unique_ptr<icu::Transliterator> transliterator_;
};

void BM_TransliteratorCreation(benchmark::State& state) {
    for (auto _ : state) {
        auto transliterator = makeTransliterator();
        benchmark::DoNotOptimize(transliterator);
    }
}

BENCHMARK(BM_CitySections)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BM_TransliteratorCreation)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly();

// Prints the runs as usual and keeps the median CPU time of each, in milliseconds.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    explicit GoalReporter(double firstCreation) : firstCreation_(firstCreation) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name == "median") medians_[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // `fill`: the category fill against the bare transliteration, interleaved.
    void printGoals(const PairedRatio::Result& fill) const {
        const double sections = median("BM_CitySections");
        const double creation = median("BM_TransliteratorCreation");
        std::printf("\nSelection data, median CPU time; the ratio a median of interleaved rounds (IQR) [goal]\n");
        if (sections > 0) {
            std::printf("  3,000 city names into sections      %8.3f ms  [<= 5 ms] %s\n", sections,
                        sections <= 5 ? "met" : "MISSED");
        }
        if (fill.rounds > 0) {
            std::printf("  1,000 category models / bare ICU    %s  [<= 1.20] %s\n", fill.withSpread().c_str(),
                        fill.verdict(1.2));
            const double fillMs = fill.variantSeconds * 1e3;
            const double bareMs = fill.baselineSeconds * 1e3;
            std::printf("    category fill                     %8.3f ms  (%.2f us a model)\n", fillMs, fillMs);
            std::printf("    bare transliteration, same names  %8.3f ms  (%.2f us a name)\n", bareMs, bareMs);
        }
        std::printf("  ICU transliterator, first creation  %8.3f ms  (made once per process)\n", firstCreation_);
        if (creation > 0) std::printf("  ICU transliterator, later creation  %8.3f ms\n", creation);
    }

private:
    double median(const std::string& name) const {
        const auto found = medians_.find(name);
        return found == medians_.end() ? 0 : found->second;
    }

    double firstCreation_;
    std::map<std::string, double> medians_;
};

// The cost of the process's first transliterator, before ICU has loaded and cached its rules.
double firstCreationMilliseconds() {
    const auto start = std::chrono::steady_clock::now();
    auto transliterator = makeTransliterator();
    benchmark::DoNotOptimize(transliterator);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const double firstCreation = firstCreationMilliseconds();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    GoalReporter reporter(firstCreation);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const CategoryFill fill;
    const BareTransliteration bare;
    reporter.printGoals(PairedRatio().measure(fill.work(), bare.work()));
    benchmark::Shutdown();
    return 0;
}
