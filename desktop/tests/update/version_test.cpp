#include <gtest/gtest.h>

#include "version.h"

namespace kelvora::update {
namespace {

struct VersionCase {
    const char* candidate;
    const char* current;
    bool newer;
};

class IsVersionNewer : public ::testing::TestWithParam<VersionCase> {};

TEST_P(IsVersionNewer, ComparesPartByPart) {
    const auto& c = GetParam();
    EXPECT_EQ(isVersionNewer(c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;
}

INSTANTIATE_TEST_SUITE_P(Examples, IsVersionNewer, ::testing::Values(
    VersionCase{"1.32.0", "1.31.0", true},
    VersionCase{"2", "1.31.0", true},
    VersionCase{"1.31.0.1", "1.31.0", true},
    VersionCase{"1.31.0", "1.31.0", false},
    VersionCase{"1.31", "1.31.0", false},
    VersionCase{"1.30.9", "1.31.0", false},
    VersionCase{"1.31.0-beta", "1.31.0", false},  // last part reads as 0
    VersionCase{"v1.40.0", "1.31.0", false},      // first part reads as 0
    VersionCase{"1.31.1-beta", "1.31.0", true},   // digits before the suffix count
    VersionCase{"1.10.0", "1.9.0", true},         // numeric, not text, order
    VersionCase{" 1. +32.0", "1.31.0", true},     // blanks and a sign are part of a number
    VersionCase{"1.-1.0", "1.0.0", false},
    VersionCase{"1..0", "1.0.0", false},          // an empty part is a part and reads as 0
    VersionCase{"99999999999999999999.0", "1.0", false}, // overflow reads as 0
    VersionCase{"", "1.31.0", false}));

struct PartCase {
    const char* text;
    std::int64_t value;
};

class ReadVersionPart : public ::testing::TestWithParam<PartCase> {};

TEST_P(ReadVersionPart, ReadsLikeAFormattedScan) {
    EXPECT_EQ(readVersionPart(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Parts, ReadVersionPart, ::testing::Values(
    PartCase{"31", 31}, PartCase{"  7", 7}, PartCase{"+5", 5}, PartCase{"-3", -3}, PartCase{"0-beta", 0},
    PartCase{"12rc1", 12}, PartCase{"beta", 0}, PartCase{"", 0}, PartCase{"9223372036854775807", INT64_MAX},
    PartCase{"9223372036854775808", 0}));

} // namespace
} // namespace kelvora::update
