/*
 * Checks the conversion of Chinese text to Latin syllables without tone marks, first case by case
 * and then from several threads at once. The function is static and takes only the text, so the
 * threads share nothing but whatever the conversion itself uses.
 */
#include "platform/services/StringTransform.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using kit::StringTransform;

TEST(StringTransformTest, TurnsMandarinIntoToneLessSyllablesAndKeepsOtherText) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"家政", "jia zheng"},
        {"重庆", "chong qing"},  // the reading in context
        {"绿化", "lu hua"},  // ü loses its diaeresis too
        {"KTV", "KTV"},
        {"4S店", "4S dian"},
        {"café", "cafe"},
        {"", ""},
    };
    // Syllables are separated by spaces, also from Latin text before them ("4S dian"), and letter
    // case is kept.
    for (const auto& c : cases) {
        EXPECT_EQ(StringTransform::mandarinLatinStrippingDiacritics(c.text), c.expected) << c.text;
    }
}

TEST(StringTransformConcurrencyTest, ServesSeveralThreadsAtOnce) {
    std::vector<std::thread> threads;
    std::vector<std::string> results(4);
    for (std::size_t i = 0; i < results.size(); ++i) {
        // Each thread writes only its own slot, and the vector keeps its size, so the results need
        // no lock. The index is captured by value because the loop goes on changing it.
        threads.emplace_back([&results, i] {
            for (int round = 0; round < 50; ++round) {
                results[i] = StringTransform::mandarinLatinStrippingDiacritics("搬家服务");
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(result, "ban jia fu wu");
}

}  // namespace
