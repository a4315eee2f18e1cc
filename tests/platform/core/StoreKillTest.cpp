// Kill tests of the stores that hold the user's data: a child rewrites a store again and again
// and is killed at a random moment; the file then reads back whole (as the content of one of the
// writes), and opening the store leaves no temporary file beside it.

#include "platform/core/Files.h"
#include "platform/core/Keychain.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "tests/support/KilledWriter.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace kit {
namespace {

using zova::test::KilledWriter;
using zova::test::TemporaryFolder;

constexpr int kRounds = 20;
// Large enough that a write takes a while, so that most kills land inside one.
constexpr std::size_t kPayloadBytes = 256 * 1024;

// The payload of write i: its number, then a fill that tells a torn or mixed file from a whole one.
std::string payload(int i) { return std::to_string(i) + ":" + std::string(kPayloadBytes, static_cast<char>('a' + i % 26)); }

bool isWholePayload(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    return text == payload(std::stoi(text.substr(0, colon)));
}

std::vector<std::string> namesBeside(const std::filesystem::path& file) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        if (entry.path() != file) names.push_back(entry.path().filename().string());
    }
    return names;
}

struct Store {
    const char* name;
    std::function<bool(const std::filesystem::path& file, int i)> write;  // in the child
    std::function<std::optional<std::string>(const std::filesystem::path& file)> open;  // the payload
};

// Test listings show a store by its file name.
void PrintTo(const Store& store, std::ostream* out) { *out << store.name; }

class StoreKillTest : public ::testing::TestWithParam<Store> {};

TEST_P(StoreKillTest, KilledWritesLeaveAWholeFileAndTheNextOpenNoTemporary) {
    const Store& store = GetParam();
    TemporaryFolder folder;
    const auto file = folder.path() / "Library" / store.name;
    ASSERT_TRUE(Files::createDirectories(file.parent_path()));
    std::vector<std::string> lines;
    const auto previous = Log::setSink([&](std::string_view line) { lines.emplace_back(line); });

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(KilledWriter::runAndKill([&](int i) { return store.write(file, round * 1000 + i); }, random));

        const auto value = store.open(file);
        ASSERT_TRUE(value.has_value()) << "the killed writer left no readable store";
        EXPECT_TRUE(isWholePayload(*value)) << "a torn or mixed store";
        EXPECT_EQ(namesBeside(file), std::vector<std::string>{}) << "temporary files left";
    }
    Log::setSink(previous);
    EXPECT_EQ(lines, std::vector<std::string>{}) << "no store was ever damaged";
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StoreKillTest,
    ::testing::Values(
        Store{"defaults.json",
              [](const std::filesystem::path& file, int i) {
                  UserDefaults defaults(file);
                  defaults.setString(payload(i), "payload");
                  return defaults.synchronize();
              },
              [](const std::filesystem::path& file) { return UserDefaults(file).stringForKey("payload"); }},
        Store{"keychain.json",
              [](const std::filesystem::path& file, int i) {
                  return Keychain(file).setGenericPassword("com.zova.sales", "payload", payload(i));
              },
              [](const std::filesystem::path& file) {
                  return Keychain(file).genericPassword("com.zova.sales", "payload");
              }}),
    [](const auto& info) { return std::string(info.param.name[0] == 'd' ? "UserDefaults" : "Keychain"); });

}  // namespace
}  // namespace kit
