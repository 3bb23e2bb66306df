/*
 * Checks the PKCE helpers. challengeOf hashes a verifier with SHA-256 and encodes the digest as
 * unpadded base64url. base64Url encodes raw bytes with the URL alphabet. makePkcePair draws a
 * fresh verifier together with its challenge, and randomUrlToken encodes a given number of random
 * bytes.
 */
#include "auth/pkce.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace kelvora::auth {
namespace {

struct ChallengeCase {
    const char* name;
    const char* verifier;
    const char* challenge;
};

// The first is the worked example of RFC 7636, appendix B.
const ChallengeCase kChallenges[] = {
    {"rfc7636_example", "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk", "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"},
    {"empty", "", "47DEQpj8HBSa-_TImW-5JCeuQeRkm5NMpJWZG3hSuFU"},
    {"abc", "abc", "ungWv48Bz-pBQUDeXa4iI7ADYaOWF3qctBD_YfIAFa0"},
};

class Challenge : public testing::TestWithParam<ChallengeCase> {};

TEST_P(Challenge, IsTheUnpaddedBase64UrlOfTheSha256) {
    EXPECT_EQ(challengeOf(GetParam().verifier), GetParam().challenge);
}

INSTANTIATE_TEST_SUITE_P(Vectors, Challenge, testing::ValuesIn(kChallenges),
                         [](const auto& info) { return std::string(info.param.name); });

struct Base64Case {
    std::vector<unsigned char> bytes;
    const char* text;
};

TEST(Base64Url, UsesTheUrlAlphabetWithoutPadding) {
    // Without padding, 0, 1, 2 and 3 bytes give 0, 2, 3 and 4 characters. The last two cases reach
    // the '-' and '_' digits that stand in place of '+' and '/'.
    const Base64Case cases[] = {
        {{}, ""}, {{'f'}, "Zg"}, {{'f', 'o'}, "Zm8"}, {{'f', 'o', 'o'}, "Zm9v"}, {{0xfb, 0xff}, "-_8"}, {{0xff, 0xfe, 0xfd}, "__79"},
    };
    for (const auto& c : cases) EXPECT_EQ(base64Url(c.bytes.data(), c.bytes.size()), c.text);
}

TEST(PkcePair, VerifierIsFortyThreeUrlSafeCharactersAndMatchesItsChallenge) {
    // 43 characters is the unpadded encoding of 32 bytes, and a SHA-256 digest is also 32 bytes,
    // so verifier and challenge are both 43 long.
    const std::regex urlSafe("^[A-Za-z0-9_-]{43}$");
    const PkcePair first = makePkcePair();
    const PkcePair second = makePkcePair();
    for (const auto& pair : {first, second}) {
        EXPECT_TRUE(std::regex_match(pair.verifier, urlSafe)) << pair.verifier;
        EXPECT_EQ(pair.challenge, challengeOf(pair.verifier));
        EXPECT_EQ(pair.challenge.size(), 43u);
    }
    EXPECT_NE(first.verifier, second.verifier);
}

TEST(RandomUrlToken, LengthFollowsTheByteCount) {
    // The length is 4n/3 rounded up: 24 bytes give 32 characters, and 32 bytes give 43 (128/3 ≈
    // 42.67).
    EXPECT_EQ(randomUrlToken(24).size(), 32u);
    EXPECT_EQ(randomUrlToken(32).size(), 43u);
    EXPECT_NE(randomUrlToken(24), randomUrlToken(24));
}

} // namespace
} // namespace kelvora::auth
