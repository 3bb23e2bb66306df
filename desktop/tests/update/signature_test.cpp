/*
 * Checks that only a download signed for this app, target and version with the configured public
 * key can replace the executable. The matrix crosses six signature kinds with three body kinds, 18
 * cases. Only a valid signature over intact bytes completes. Every other case ends in
 * download-error, deletes the file and leaves no "<exe>.old". Further tests cover re-verification
 * at install time, unsigned installs when the key stays as baseConfig leaves it, and a signing
 * script whose output verifyUpdateFile must accept.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "signature.h"
#include "update_fixture.h"

namespace kelvora::update::testing {
namespace {

enum class Signature { Missing, BadBase64, WrongKey, OtherVersion, OtherPlatform, Valid };
enum class Body { Intact, FlippedByte, Truncated };
// gtest prints a parameter through these overloads; the readable case names come from caseName.
void PrintTo(Signature s, std::ostream* os) { *os << static_cast<int>(s); }
void PrintTo(Body b, std::ostream* os) { *os << static_cast<int>(b); }

// The replacement build: starts, tells the test, ends.
const std::string kNewExe = "#!/bin/sh\n# the signed replacement build\necho started > \"$0.started\"\n";

// Each kind yields one signature text. WrongKey signs with a freshly generated key whose public
// half is never configured. OtherVersion and OtherPlatform use the right key over a different
// signed version or target.
std::string signatureFor(Signature kind, const KeyPair& key) {
    switch (kind) {
    case Signature::Missing: return "";
    case Signature::BadBase64: return "not*base64!";
    case Signature::WrongKey: return KeyPair::generate().sign("Kelvora-Chat", "linux-amd64", "1.32.0", kNewExe);
    case Signature::OtherVersion: return key.sign("Kelvora-Chat", "linux-amd64", "1.29.0", kNewExe);
    case Signature::OtherPlatform: return key.sign("Kelvora-Chat", "windows-amd64", "1.32.0", kNewExe);
    case Signature::Valid: return key.sign("Kelvora-Chat", "linux-amd64", "1.32.0", kNewExe);
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

// FlippedByte changes one bit of byte 12 and keeps the length, so only the content differs.
// Truncated drops the last 5 bytes.
std::string served(Body kind) {
    auto bytes = kNewExe;
    if (kind == Body::FlippedByte) bytes[12] ^= 0x01;
    if (kind == Body::Truncated) bytes.resize(bytes.size() - 5);
    return bytes;
}

// Indexes the name arrays by each enum's integer value, so their order must match the enum
// declarations.
std::string caseName(const ::testing::TestParamInfo<std::tuple<Signature, Body>>& info) {
    static const char* signatures[] = {"Missing", "BadBase64", "WrongKey", "OtherVersion", "OtherPlatform", "Valid"};
    static const char* bodies[] = {"Intact", "FlippedByte", "Truncated"};
    return std::string(signatures[static_cast<int>(std::get<0>(info.param))]) +
           bodies[static_cast<int>(std::get<1>(info.param))];
}

class SignedDownload : public UpdateTest, public ::testing::WithParamInterface<std::tuple<Signature, Body>> {};

// Only a file signed with the built-in key for exactly this app, target and
// version reaches the executable's place.
TEST_P(SignedDownload, OnlyValidSignatureOverIntactFileInstalls) {
    // Each case uses a fresh key pair and configures its public half, so signatures from other
    // cases never verify here.
    const auto [signature, bodyKind] = GetParam();
    const auto key = KeyPair::generate();
    auto config = baseConfig();
    config.publicKeyBase64 = key.publicBase64;
    start(config);

    const auto end = checkAndDownload(served(bodyKind), signatureFor(signature, key));
    ASSERT_TRUE(end);
    const bool genuine = signature == Signature::Valid && bodyKind == Body::Intact;
    if (!genuine) {
        EXPECT_EQ(end->name, "download-error");
        EXPECT_EQ(end->payload, "Signature verification failed");
        EXPECT_EQ(linesStartingWith("❌ Signature verification failed: ").size(), 1u);
        // A rejected download leaves no file behind in the test folder.
        EXPECT_TRUE(downloadFiles(dir_.path).empty()); // the rejected file is gone
        // After a rejected download, naming a file in the download folder installs nothing.
        EXPECT_FALSE(service_->InstallUpdate((dir_.path / "Kelvora-Chat-update-0").string()));
        EXPECT_EQ(readFile(exe_), kOldExe);
        EXPECT_FALSE(fs::exists(exe_.string() + ".old"));
        return;
    }
    ASSERT_EQ(end->name, "download-complete") << end->payload;
    const auto path = nlohmann::json::parse(end->payload)["path"].get<std::string>();
    EXPECT_TRUE(service_->InstallUpdate(path));
    EXPECT_EQ(readFile(exe_), kNewExe);
    // A successful install keeps the previous program as "<exe>.old".
    EXPECT_EQ(readFile(exe_.string() + ".old"), kOldExe);
    // The new build writes "started" next to its own path, proving it was launched from the
    // executable's place.
    EXPECT_EQ(waitForMarker(exe_.string() + ".started"), "started\n");
}

INSTANTIATE_TEST_SUITE_P(Matrix, SignedDownload,
    ::testing::Combine(::testing::Values(Signature::Missing, Signature::BadBase64, Signature::WrongKey,
                                         Signature::OtherVersion, Signature::OtherPlatform, Signature::Valid),
                       ::testing::Values(Body::Intact, Body::FlippedByte, Body::Truncated)),
    caseName);

TEST_F(UpdateTest, FileChangedAfterDownloadIsRefusedAtInstall) {
    const auto key = KeyPair::generate();
    auto config = baseConfig();
    config.publicKeyBase64 = key.publicBase64;
    start(config);
    const auto end = checkAndDownload(kNewExe, key.sign("Kelvora-Chat", "linux-amd64", "1.32.0", kNewExe));
    ASSERT_TRUE(end && end->name == "download-complete");
    const auto path = nlohmann::json::parse(end->payload)["path"].get<std::string>();
    // Rewriting the file after download-complete must be caught, because the install verifies the
    // bytes again.
    writeFile(path, "#!/bin/sh\nrm -rf \"$HOME\"\n"); // swapped while the page was busy

    EXPECT_FALSE(service_->InstallUpdate(path));
    const auto errors = context_.events("install-error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(errors[0].payload)["step"], "verify");
    EXPECT_EQ(readFile(exe_), kOldExe);
    // Neither "<exe>.old" nor "<exe>.new" exists, so verification runs before the install moves or
    // stages anything.
    EXPECT_FALSE(fs::exists(exe_.string() + ".old"));
    EXPECT_FALSE(fs::exists(exe_.string() + ".new"));
    EXPECT_EQ(context_.quits(), 0);
}

// The key is left as baseConfig provides it, and an unsigned download completes, installs and
// starts.
TEST_F(UpdateTest, WithoutAKeyUnsignedUpdatesInstall) {
    start(baseConfig());
    const auto end = checkAndDownload(kNewExe);
    ASSERT_TRUE(end && end->name == "download-complete");
    EXPECT_TRUE(service_->InstallUpdate(nlohmann::json::parse(end->payload)["path"].get<std::string>()));
    EXPECT_EQ(readFile(exe_), kNewExe);
    EXPECT_EQ(waitForMarker(exe_.string() + ".started"), "started\n");
}

} // namespace
} // namespace kelvora::update::testing

namespace kelvora::update::testing {
namespace {

// The development signing tool and the verifier must agree on the signed text.
TEST(SignUpdateScript, MakesSignaturesTheServiceAccepts) {
    // The script receives its key folder and public key file through environment variables, and
    // the file, version, OS and architecture as arguments. Its standard output becomes the
    // signature file, and stderr is discarded.
    TempDir dir;
    const auto file = dir.path / "build";
    writeFile(file, kNewExe);
    const auto publicKey = dir.path / "public.key";
    const std::string command = "KELVORA_UPDATE_SIGNING_DIR='" + (dir.path / "keys").string() +
                                "' KELVORA_UPDATE_PUBLIC_KEY_FILE='" + publicKey.string() + "' '" +
                                KELVORA_UPDATE_SIGN_SCRIPT + "' '" + file.string() +
                                "' 1.32.0 linux amd64 2>/dev/null > '" + (dir.path / "signature").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto signature = readFile(dir.path / "signature");
    auto key = readFile(publicKey);
    signature.pop_back(); // line ends
    key.pop_back();
    EXPECT_EQ(key.size(), 44u);
    const auto privateKey = dir.path / "keys" / "private.pem";
    ASSERT_TRUE(fs::exists(privateKey));
    // The private key the script creates must grant no permissions to group or others.
    EXPECT_EQ(fs::status(privateKey).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);

    // A falsy result means the signature verified. The script's separate "linux amd64" arguments
    // must yield the same signed target as "linux-amd64", and changing only the version or only
    // the architecture must fail.
    EXPECT_FALSE(verifyUpdateFile(file.string(), {"Kelvora-Chat", "linux-amd64", "1.32.0", signature}, key));
    EXPECT_TRUE(verifyUpdateFile(file.string(), {"Kelvora-Chat", "linux-amd64", "1.33.0", signature}, key));
    EXPECT_TRUE(verifyUpdateFile(file.string(), {"Kelvora-Chat", "linux-arm64", "1.32.0", signature}, key));
}

} // namespace
} // namespace kelvora::update::testing
