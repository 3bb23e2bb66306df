/*
 * Wraps one SQLite connection behind a recursive mutex that the query methods, Statement and
 * Transaction take, so handler threads use it one call at a time. prepare compiles SQL and binds
 * Params through bind_all, exec and rows step the statement to completion, and column turns each
 * result cell into JSON. Transaction keeps the mutex for its whole life, so nested calls from the
 * same thread pass while other threads wait. The time helpers write and read fixed-width UTC text.
 */
#include "store/db.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>

namespace store {
namespace {

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// Parameters bind to positions 1, 2, ... in list order. SQLITE_TRANSIENT makes SQLite copy each
// string, so the Param may go away before the statement runs. Any failed bind throws.
void bind_all(sqlite3* db, sqlite3_stmt* raw, const Params& params) {
    int index = 1;
    for (const auto& param : params) {
        const auto& p = param.v;
        int rc = std::visit(
            [&](const auto& v) -> int {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::nullptr_t>) return sqlite3_bind_null(raw, index);
                else if constexpr (std::is_same_v<T, std::int64_t>) return sqlite3_bind_int64(raw, index, v);
                else if constexpr (std::is_same_v<T, double>) return sqlite3_bind_double(raw, index, v);
                else return sqlite3_bind_text(raw, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            },
            p);
        if (rc != SQLITE_OK) throw DbError(std::string("bind: ") + sqlite3_errmsg(db));
        ++index;
    }
}

Stmt prepare(sqlite3* db, std::string_view sql, const Params& params) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
        throw DbError(std::string("prepare: ") + sqlite3_errmsg(db));
    // Wrapping before bind_all means a bind failure still finalizes the statement while the
    // exception unwinds. Only the first statement in sql is compiled.
    Stmt stmt(raw);
    bind_all(db, raw, params);
    return stmt;
}

Json column(sqlite3_stmt* s, int i) {
    switch (sqlite3_column_type(s, i)) {
        case SQLITE_INTEGER: return sqlite3_column_int64(s, i);
        case SQLITE_FLOAT: return sqlite3_column_double(s, i);
        case SQLITE_NULL: return nullptr;
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
            return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
        }
    }
}

}  // namespace

Db::Db(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &handle_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string msg = handle_ ? sqlite3_errmsg(handle_) : "out of memory";
        sqlite3_close(handle_);
        throw DbError("open " + path + ": " + msg);
    }
    sqlite3_busy_timeout(handle_, 5000);
    // foreign_keys is per connection and off by default in SQLite, so the schema's ON DELETE rules
    // act only because of this line.
    exec_script("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
}

Db::~Db() { sqlite3_close_v2(handle_); }

std::int64_t Db::exec(std::string_view sql, const Params& params) {
    std::lock_guard lock(mutex_);
    Stmt stmt = prepare(handle_, sql, params);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) throw DbError(std::string("step: ") + sqlite3_errmsg(handle_));
    return sqlite3_changes(handle_);
}

void Db::exec_script(std::string_view sql) {
    std::lock_guard lock(mutex_);
    char* err = nullptr;
    std::string text(sql);
    if (sqlite3_exec(handle_, text.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown";
        sqlite3_free(err);
        throw DbError("script: " + msg);
    }
}

Json Db::rows(std::string_view sql, const Params& params) {
    std::lock_guard lock(mutex_);
    Stmt stmt = prepare(handle_, sql, params);
    Json out = Json::array();
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        Json row = Json::object();
        int n = sqlite3_column_count(stmt.get());
        // Columns are keyed by name, so two result columns with the same name keep only the later
        // value. No rows gives an empty array.
        for (int i = 0; i < n; ++i) row[sqlite3_column_name(stmt.get(), i)] = column(stmt.get(), i);
        out.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) throw DbError(std::string("step: ") + sqlite3_errmsg(handle_));
    return out;
}

std::optional<Json> Db::row(std::string_view sql, const Params& params) {
    // The whole result is read before the first row is taken. rows locks, so row needs no lock of
    // its own.
    Json all = rows(sql, params);
    if (all.empty()) return std::nullopt;
    return std::move(all[0]);
}

std::int64_t Db::insert(std::string_view sql, const Params& params) {
    // The recursive mutex lets exec lock again on this thread. A statement that changed no row
    // answers 0 instead of a stale id.
    std::lock_guard lock(mutex_);
    if (exec(sql, params) == 0) return 0;
    return sqlite3_last_insert_rowid(handle_);
}

Db::Statement::Statement(Db& db, std::string_view sql) : db_(db) {
    std::lock_guard lock(db_.mutex_);
    if (sqlite3_prepare_v2(db_.handle_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
        throw DbError(std::string("prepare: ") + sqlite3_errmsg(db_.handle_));
}

Db::Statement::~Statement() { sqlite3_finalize(stmt_); }

std::int64_t Db::Statement::run(const Params& params) {
    std::lock_guard lock(db_.mutex_);
    // Reset and clear come first so a previous run's state and values never carry over; parameters
    // not given this time bind as NULL.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    bind_all(db_.handle_, stmt_, params);
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) throw DbError(std::string("step: ") + sqlite3_errmsg(db_.handle_));
    return sqlite3_last_insert_rowid(db_.handle_);
}

// lock_ is built before the body, so BEGIN IMMEDIATE runs with the mutex held; it also takes
// SQLite's write lock at once rather than at the first write.
Db::Transaction::Transaction(Db& db) : db_(db), lock_(db.mutex_) { db_.exec_script("BEGIN IMMEDIATE"); }

Db::Transaction::~Transaction() {
    // This body runs before lock_ is destroyed, so the rollback happens under the mutex. A COMMIT
    // that threw leaves done_ false and is rolled back here.
    if (!done_) {
        try {
            db_.exec_script("ROLLBACK");
        } catch (...) {
            // Nothing more can be done while unwinding; SQLite rolls back on its own when the statement failed.
        }
    }
}

void Db::Transaction::commit() {
    db_.exec_script("COMMIT");
    done_ = true;
}

Param::Param(const Json& j) {
    // Booleans bind as 0 or 1, non-integer numbers as double, and arrays or objects as their JSON
    // text.
    if (j.is_null()) v = nullptr;
    else if (j.is_boolean()) v = static_cast<std::int64_t>(j.get<bool>());
    else if (j.is_number_integer()) v = j.get<std::int64_t>();
    else if (j.is_number()) v = j.get<double>();
    else if (j.is_string()) v = j.get<std::string>();
    else v = j.dump();
}

Value text_or_null(const Json& j) {
    if (j.is_string()) return j.get<std::string>();
    return nullptr;
}

static std::string format_iso(std::chrono::system_clock::time_point tp) {
    // The milliseconds are split out for the fraction: 1500 ms since the epoch gives secs 1 and
    // the suffix .500. Fixed-width fields keep text order equal to time order for four-digit
    // years.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count();
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
    return buf;
}

std::string now_iso() { return format_iso(std::chrono::system_clock::now()); }
std::string iso_after(std::int64_t seconds) {
    return format_iso(std::chrono::system_clock::now() + std::chrono::seconds(seconds));
}

}  // namespace store

namespace store {
std::chrono::system_clock::time_point parse_iso(const std::string& text) {
    std::tm tm{};
    int ms = 0;
    // At least six fields must match; an absent millisecond field leaves ms at 0. struct tm counts
    // years from 1900 and months from 0, hence the adjustments below, and timegm reads the fields
    // as UTC.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec, &ms) < 6)
        return {};
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return std::chrono::system_clock::from_time_t(timegm(&tm)) + std::chrono::milliseconds(ms);
}
}  // namespace store
