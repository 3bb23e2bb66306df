// E-mailed codes as stored records: each code has a token naming it; a resend
// makes a new token in the same chain, so a recovery that started with the
// first token can finish with it after the code of a later one was accepted.
#pragma once

#include "store/db.h"

#include <cstdint>
#include <string>

namespace core {

struct IssuedCode {
    std::string token;
    std::string code;
};

IssuedCode issue_code(store::Db& db, std::int64_t user_id, const std::string& purpose, const std::string& fingerprint,
                      const std::string& chain_hash = "");

// Checks a code against the record named by the token (of the given purpose) and records
// the try. Throws the http::ApiError of a refusal; answers the record on success (marked verified).
store::Json accept_code(store::Db& db, const std::string& token, const std::string& code, const std::string& purpose);

}  // namespace core
