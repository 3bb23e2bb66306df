/*
 * Stores and checks e-mailed codes. issue_code keeps only digests: the token's hash names the
 * record and the hash of "token:code" binds the code to that token, so neither appears in the
 * store. accept_code reads the record, lets rules::check_code judge it and records the outcome in
 * one transaction, then turns the outcome into a return value or an ApiError.
 */
#include "core/verification_store.h"

#include "core/crypto.h"
#include "http/envelope.h"
#include "rules/verification.h"

namespace core {
using http::ApiError;
namespace codes = http::codes;

IssuedCode issue_code(store::Db& db, std::int64_t user_id, const std::string& purpose, const std::string& fingerprint,
                      const std::string& chain_hash) {
    IssuedCode issued{random_token(), random_code()};
    auto hash = token_hash(issued.token);
    auto lifetime = std::chrono::duration_cast<std::chrono::seconds>(rules::kCodeLifetime).count();
    // Without a chain_hash the record starts its own chain under its own token hash; a resend
    // passes the first record's chain_hash.
    db.exec(
        "INSERT INTO verifications (token_hash, chain_hash, user_id, purpose, fingerprint, code_hash, expires_at, "
        "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {hash, chain_hash.empty() ? hash : chain_hash, user_id, purpose, fingerprint,
         token_hash(issued.token + ":" + issued.code), store::iso_after(lifetime), store::now_iso()});
    return issued;
}

store::Json accept_code(store::Db& db, const std::string& token, const std::string& code, const std::string& purpose) {
    auto hash = token_hash(token);
    rules::CodeCheck outcome;
    std::optional<store::Json> row;
    {
        // Read and record the try together so parallel guesses cannot exceed the limit.
        store::Db::Transaction tx(db);
        row = db.row("SELECT * FROM verifications WHERE token_hash = ? AND purpose = ?", {hash, purpose});
        if (!row)
            throw ApiError(400, "verificationToken", codes::INVALID_VERIFICATION_TOKEN, "Invalid verification token");
        rules::CodeRecord record;
        record.expires_at = store::parse_iso((*row)["expires_at"].get<std::string>());
        record.attempts = static_cast<int>((*row)["attempts"].get<std::int64_t>());
        // A record counts as used once either used_at or verified_at is set.
        record.used = !(*row)["used_at"].is_null() || !(*row)["verified_at"].is_null();
        bool matches = equal_constant_time(token_hash(token + ":" + code), (*row)["code_hash"].get<std::string>());
        outcome = rules::check_code(record, matches, std::chrono::system_clock::now());
        // Only an accepted or a wrong code writes; an expired, exhausted or used record is left
        // unchanged, though the transaction still commits.
        if (outcome == rules::CodeCheck::Accepted)
            db.exec("UPDATE verifications SET verified_at = ? WHERE token_hash = ?", {store::now_iso(), hash});
        else if (outcome == rules::CodeCheck::WrongCode)
            db.exec("UPDATE verifications SET attempts = attempts + 1 WHERE token_hash = ?", {hash});
        tx.commit();
    }
    switch (outcome) {
        case rules::CodeCheck::Accepted:
            return *row;
        case rules::CodeCheck::WrongCode:
            throw ApiError(400, "code", codes::INVALID_OTP, "Invalid OTP code");
        case rules::CodeCheck::Expired:
            throw ApiError(400, "code", codes::OTP_EXPIRED, "OTP has expired");
        case rules::CodeCheck::TooManyAttempts:
            throw ApiError(429, "code", codes::RESOURCE_LIMIT_EXCEEDED, "Too many wrong codes; request a new code");
        // An already used record falls through to the same refusal as an unknown token, so the
        // client cannot tell the two apart.
        case rules::CodeCheck::AlreadyUsed:
            break;
    }
    throw ApiError(400, "verificationToken", codes::INVALID_VERIFICATION_TOKEN, "Invalid verification token");
}

}  // namespace core
