#pragma once

#include <string>

#include "file_ops.h"

namespace kelvora::update {

// Lower-case hex SHA-256 of a file's contents, read piece by piece.
// Sets `error` and returns an empty text when the file cannot be read.
std::string sha256FileHex(const std::string& path, std::string& error);

// The text an update signature covers: the application, its target, the
// offered version and the file's digest, joined by single spaces.
std::string signedUpdateText(const std::string& appName, const std::string& target,
                             const std::string& version, const std::string& sha256Hex);

struct SignedUpdate {
    std::string appName;
    std::string target;    // "<platform>-<arch>"
    std::string version;   // the version the manifest announced
    std::string signature; // base64 Ed25519 signature from the manifest; may be empty
};

// Checks `file` against the detached Ed25519 signature in `update` with the
// base64 public key. Any problem (no signature, bad encoding, wrong key, other
// contents) is a failure with a short reason.
Failure verifyUpdateFile(const std::string& file, const SignedUpdate& update,
                         const std::string& publicKeyBase64);

} // namespace kelvora::update
