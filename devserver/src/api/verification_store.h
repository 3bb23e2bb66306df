// E-mailed codes as stored records: each code has a token naming it; a resend
// makes a new token in the same chain, so a recovery that started with the
// first token can finish with it after the code of a later one was accepted.
#pragma once

#include "api/services.h"
#include "rules/verification.h"

namespace api {

struct IssuedCode {
    std::string token;
    std::string code;
};

IssuedCode issue_code(const Services& s, std::int64_t user_id, const std::string& purpose,
                      const std::string& fingerprint, const std::string& chain_hash = "");
// Mails a code with the texts of its purpose ("signin" or "reset").
void mail_code(const Services& s, const std::string& email, const std::string& purpose, const IssuedCode& issued);

// Checks a code against the record named by the token (of the given purpose) and records
// the try. Throws the ApiError of a refusal; answers the record on success (marked verified).
Json accept_code(const Services& s, const std::string& token, const std::string& code, const std::string& purpose);

}  // namespace api
