// A small SQLite handle: one connection in WAL mode, every statement with
// bound parameters, rows handed back as JSON objects keyed by column name.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

using Json = nlohmann::json;
using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

// One bound parameter; converts from the value kinds the handlers hold, JSON included.
struct Param {
    Value v;
    Param(Value value) : v(std::move(value)) {}
    Param(std::nullptr_t) : v(nullptr) {}
    Param(int i) : v(static_cast<std::int64_t>(i)) {}
    Param(long i) : v(static_cast<std::int64_t>(i)) {}
    Param(long long i) : v(static_cast<std::int64_t>(i)) {}
    Param(double d) : v(d) {}
    Param(std::string s) : v(std::move(s)) {}
    Param(const char* s) : v(std::string(s)) {}
    Param(const Json& j);
};
using Params = std::vector<Param>;

class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Db {
public:
    explicit Db(const std::string& path);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Runs a statement without result rows; answers the number of changed rows.
    std::int64_t exec(std::string_view sql, const Params& params = {});
    // Runs a script of several statements (schema only; never with outside input).
    void exec_script(std::string_view sql);
    Json rows(std::string_view sql, const Params& params = {});
    std::optional<Json> row(std::string_view sql, const Params& params = {});
    // Runs an INSERT and answers the new row's id, read under the same lock as the statement: the handlers'
    // threads share this connection, so a separate read could see another thread's row. 0 when nothing was
    // inserted (INSERT OR IGNORE of an existing row).
    std::int64_t insert(std::string_view sql, const Params& params = {});

    // Holds the connection for a group of statements; commits unless rolled back or unwound.
    class Transaction {
    public:
        explicit Transaction(Db& db);
        ~Transaction();
        void commit();

    private:
        Db& db_;
        std::unique_lock<std::recursive_mutex> lock_;
        bool done_ = false;
    };

    // A statement prepared once and run many times (bulk inserts such as the demo seed).
    class Statement {
    public:
        Statement(Db& db, std::string_view sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        // Runs it with these parameters; answers the last inserted row id.
        std::int64_t run(const Params& params);

    private:
        Db& db_;
        sqlite3_stmt* stmt_ = nullptr;
    };

private:
    sqlite3* handle_ = nullptr;
    std::recursive_mutex mutex_;
};

// Value helpers for building parameter lists from optional JSON input.
Value text_or_null(const Json& j);
std::string now_iso();                  // current UTC time, ISO 8601 with milliseconds
std::string iso_after(std::int64_t seconds);  // now + seconds

}  // namespace store

namespace store {
// Parses the ISO 8601 form written by now_iso(); epoch on malformed input.
std::chrono::system_clock::time_point parse_iso(const std::string& text);
}  // namespace store
