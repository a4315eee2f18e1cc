#pragma once

#include <optional>
#include <string>
#include <string_view>

// gzip through zlib, for the analytics event file. Bytes travel as std::string.
class ZVGzipUtility {
public:
    // One gzip stream (RFC 1952) of the bytes: default level, deflate, window bits 31, memory
    // level 8, default strategy. Empty input comes back empty; nothing when zlib cannot start.
    static std::optional<std::string> compressData(std::string_view data);

    // The bytes of a gzip or zlib stream (window bits 47: the header is detected). Empty input
    // gives empty output. Nothing for any zlib error and for input that ends before its stream
    // does (a truncated file), so a damaged stream is never taken for a shorter one.
    static std::optional<std::string> decompressData(std::string_view data);
};
