/*
 * Checks in-memory gzip compression and decompression as a pair. Data must survive the round trip
 * at very different sizes and compression ratios, the output must be a gzip stream, and
 * decompression must take zlib streams as well. Damaged or cut input gives nothing rather than
 * partial data, while empty input gives an empty string in both directions.
 */
#include "foundation/analytics/ZVGzipUtility.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

namespace {

std::string randomBytes(std::size_t size) {
    // The fixed seed yields the same bytes on each run. Each draw keeps only its low 8 bits.
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

TEST(ZVGzipUtilityTest, RoundTripsWhateverTheBufferSteps) {
    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        {"one byte", "x"},
        {"JSON text", R"([{"operateType":"btn_click_login","city":"北京"}])"},
        {"incompressible, output beyond one 16384-byte step", randomBytes(100000)},
        {"highly compressible, inflated far beyond 1.5 times the input", std::string(1 << 20, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto compressed = ZVGzipUtility::compressData(c.data);
        ASSERT_TRUE(compressed);
        EXPECT_EQ(ZVGzipUtility::decompressData(*compressed), c.data);
    }
}

TEST(ZVGzipUtilityTest, WritesOneGzipStream) {
    const auto compressed = ZVGzipUtility::compressData("[]");
    // The gzip header takes at least 10 bytes and the trailer 8, so a size above 18 leaves room
    // for compressed data between them.
    ASSERT_TRUE(compressed && compressed->size() > 18);
    EXPECT_EQ(static_cast<unsigned char>((*compressed)[0]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>((*compressed)[1]), 0x8b);
    EXPECT_EQ((*compressed)[2], Z_DEFLATED);
}

TEST(ZVGzipUtilityTest, ReadsAZlibStreamToo) {
    const std::string text = "zlib header, detected";
    uLongf size = compressBound(text.size());
    std::string zlibStream(size, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(zlibStream.data()), &size,
                        reinterpret_cast<const Bytef*>(text.data()), text.size(), Z_DEFAULT_COMPRESSION),
              Z_OK);
    // compressBound gave an upper limit. compress2 has since stored the real length in size, so
    // this drops the unused tail.
    zlibStream.resize(size);
    EXPECT_EQ(ZVGzipUtility::decompressData(zlibStream), text);
}

TEST(ZVGzipUtilityTest, EmptyStaysEmpty) {
    EXPECT_EQ(ZVGzipUtility::compressData(""), "");
    EXPECT_EQ(ZVGzipUtility::decompressData(""), "");
}

TEST(ZVGzipUtilityTest, DamagedOrTruncatedInputGivesNothing) {
    const std::string data = randomBytes(5000);
    const std::string stream = *ZVGzipUtility::compressData(data);
    std::string badChecksum = stream;
    // The trailer holds 4 checksum bytes and then 4 length bytes, which makes size - 6 the third
    // checksum byte.
    badChecksum[badChecksum.size() - 6] ^= 0x55;  // inside the CRC-32 of the trailer
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"header only", stream.substr(0, 10)},
        {"half", stream.substr(0, stream.size() / 2)},
        {"trailer cut", stream.substr(0, stream.size() - 4)},
        {"last byte cut", stream.substr(0, stream.size() - 1)},
        {"bad checksum", badChecksum},
        {"not compressed", "plain text, no header"},
    };
    // In the two trailer cases the compressed data is whole and only the trailer is short, so
    // having inflated all the data is not enough to succeed.
    for (const auto& c : cases) EXPECT_EQ(ZVGzipUtility::decompressData(c.bytes), std::nullopt) << c.what;
}

}  // namespace
