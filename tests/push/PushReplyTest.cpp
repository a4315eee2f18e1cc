/*
 * Runs a table of reply bodies through the JSON parser into a PushReply and compares its accessors
 * with the expected values. A field that is missing or of an unusable type is expected to read as
 * zero, false or no value.
 */
#include "push/PushReply.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// An expected nullopt means that the accessor must return no value. The name becomes part of the
// test's name, so it must be unique in the table and free of spaces.
struct ReplyCase {
    const char* name;
    const char* json;
    std::int64_t msgcode;
    std::optional<std::string> msgdesc;
    std::optional<std::string> devid;
    bool binduser;
    std::optional<std::string> binduserText;
};

class PushReplyFields : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(PushReplyFields, ReadsEachFieldWhateverItsType) {
    const auto& c = GetParam();
    const auto json = kit::parseJson(c.json);
    ASSERT_TRUE(json) << c.json;
    const PushReply reply(*json);
    EXPECT_EQ(reply.msgcode(), c.msgcode);
    EXPECT_EQ(reply.msgdesc(), c.msgdesc);
    EXPECT_EQ(reply.devid(), c.devid);
    EXPECT_EQ(reply.binduser(), c.binduser);
    EXPECT_EQ(reply.binduserText(), c.binduserText);
}

// A code given as text is read up to the first character that is no digit, so "7x" gives 7, and
// 5.9 is cut to 5, not rounded. A numeric devid turns into text, while a numeric msgdesc is
// dropped. The flag true reads as the text "1"; "yes" counts as true and keeps its own text.
INSTANTIATE_TEST_SUITE_P(
    Replies, PushReplyFields,
    ::testing::Values(
        ReplyCase{"success", R"({"msgcode":0,"msgdesc":"ok","devid":"d1","binduser":true})", 0, "ok", "d1", true, "1"},
        ReplyCase{"refusal", R"({"msgcode":3,"msgdesc":"denied"})", 3, "denied", std::nullopt, false, std::nullopt},
        ReplyCase{"codeAsText", R"({"msgcode":"7x","binduser":false})", 7, std::nullopt, std::nullopt, false, "0"},
        ReplyCase{"codeAsFloat", R"({"msgcode":5.9,"msgdesc":12})", 5, std::nullopt, std::nullopt, false, std::nullopt},
        ReplyCase{"fragment", "1", 0, std::nullopt, std::nullopt, false, std::nullopt},
        ReplyCase{"array", R"([{"msgcode":4}])", 0, std::nullopt, std::nullopt, false, std::nullopt},
        ReplyCase{"numericIdAndFlag", R"({"devid":123456,"binduser":1})", 0, std::nullopt, "123456", true, "1"},
        ReplyCase{"emptyIdTextFlag", R"({"devid":"","binduser":"yes"})", 0, std::nullopt, std::nullopt, true, "yes"},
        ReplyCase{"unusableTypes", R"({"devid":{"a":1},"binduser":null,"msgcode":null})", 0, std::nullopt,
                  std::nullopt, false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
