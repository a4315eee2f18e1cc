// libFuzzer harness for the analytics event file: the gzip of the JSON text of an array of
// records. Whatever the bytes, reading gives an array or nothing, and what was read, written
// back the recorder's way, reads the same.

#include "foundation/analytics/EventLogFile.h"
#include "foundation/analytics/ZVGzipUtility.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto records = EventLogFile::recordsOf(bytes);
    if (!records) return 0;
    if (!records->is_array()) std::abort();
    const auto packed = ZVGzipUtility::compressData(kit::toJsonText(*records));
    if (!packed) std::abort();
    const auto again = EventLogFile::recordsOf(*packed);
    if (!again || kit::toJsonText(*again) != kit::toJsonText(*records)) std::abort();
    return 0;
}
