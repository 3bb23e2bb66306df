/*
 * Tests how a request is tied to a signed-in user and to a member of a workspace. One store is
 * built for the whole suite in a temporary directory, then migrated and seeded with the demo. Each
 * test opens a fresh session for a demo user and puts its cookie on a request. It then calls
 * require_member or require_signed_in and compares the ApiError status and first field code with
 * what it expects. Some tests change shared rows, by ending sessions or removing a member, so
 * tests that run after them see those changes.
 */
#include "core/crypto.h"
#include "api/services.h"
#include "seed/demo.h"
#include "store/schema.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// One seeded store for the suite: hashing the demo password is the slow part.
class Membership : public testing::Test {
protected:
    // crypto_init runs before seeding because seeding hashes the demo password. The process id in
    // the directory name keeps test processes running at the same time apart.
    static void SetUpTestSuite() {
        core::crypto_init();
        dir_ = fs::temp_directory_path() / ("kelvora-membership-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        db_ = new store::Db((dir_ / "db.sqlite3").string());
        store::migrate(*db_);
        seed::seed_demo(*db_, config_);
    }
    static void TearDownTestSuite() {
        delete db_;
        fs::remove_all(dir_);
    }

    static std::int64_t user(const char* email) {
        return (*db_->row("SELECT id FROM users WHERE email = ?", {email}))["id"].get<std::int64_t>();
    }
    // A request carrying the cookie of a fresh session of the user.
    static http::Request signed_request(api::Services& s, const char* email) {
        // start_session gives a Set-Cookie value; the text before the first ';' is the name=value
        // pair a browser sends back.
        auto set_cookie = api::start_session(s, user(email), "fp");
        http::Request r;
        r.headers["cookie"] = set_cookie.substr(0, set_cookie.find(';'));
        return r;
    }
    // Maps the outcome to a status: 200 when nothing is thrown, otherwise the ApiError status.
    // code gets the first field's code, or "" when the error has no fields. Other exceptions pass
    // through.
    static int status_of(const std::function<void()>& fn, std::string* code = nullptr) {
        try {
            fn();
        } catch (const http::ApiError& e) {
            if (code) *code = e.fields.empty() ? "" : e.fields[0].code;
            return e.status;
        }
        return 200;
    }

    // These static inline members are shared by every test of the suite and its subclasses;
    // config_ stays default-constructed.
    static inline fs::path dir_;
    static inline store::Db* db_ = nullptr;
    static inline Config config_;
};

// The header names workspace 1, and the member found there must carry the seeded display name.
TEST_F(Membership, ResolvesTheMemberOfTheNamedWorkspace) {
    api::Services s{*db_, config_};
    auto r = signed_request(s, "member@demo.test");
    r.headers["x-workspace-id"] = "1";
    auto scope = api::require_member(s, r);
    EXPECT_EQ(scope.workspace_id, 1);
    EXPECT_EQ(scope.member["display_name"], "سارة العتيبي");
}

struct Refusal {
    const char* name;
    const char* workspace;  // nullptr: no header
    api::InvalidWorkspace mode;
    int status;
    const char* code;
};

// Runs each Refusal below as its own test, named by its name field.
class MembershipRefusals : public Membership, public testing::WithParamInterface<Refusal> {};

TEST_P(MembershipRefusals, AnswersTheRightStatusAndCode) {
    const auto& c = GetParam();
    api::Services s{*db_, config_};
    auto r = signed_request(s, "member@demo.test");
    if (c.workspace) r.headers["x-workspace-id"] = c.workspace;
    std::string code;
    EXPECT_EQ(status_of([&] { api::require_member(s, r, c.mode); }, &code), c.status);
    EXPECT_EQ(code, c.code);
}

// Forbidden mode only turns 422 into 403 for a workspace the user does not belong to, and the code
// stays the same. Header values that are not plain non-negative numbers get the same code as an
// unknown id.
INSTANTIATE_TEST_SUITE_P(
    Workspaces, MembershipRefusals,
    testing::Values(
        Refusal{"missing_header", nullptr, api::InvalidWorkspace::Unprocessable, 422, "ERA_0022"},
        Refusal{"other_workspace_session", "2", api::InvalidWorkspace::Unprocessable, 422, "ERA_0030"},
        Refusal{"other_workspace_route", "2", api::InvalidWorkspace::Forbidden, 403, "ERA_0030"},
        Refusal{"unknown_workspace", "77", api::InvalidWorkspace::Unprocessable, 422, "ERA_0024"},
        Refusal{"not_a_number", "1abc", api::InvalidWorkspace::Forbidden, 403, "ERA_0024"},
        Refusal{"negative", "-1", api::InvalidWorkspace::Forbidden, 403, "ERA_0024"}),
    [](const auto& info) { return std::string(info.param.name); });

// Ending every session makes the same cookie answer 440. A cookie of 64 'f' characters that
// matches no session also gets 440, and so does a request with no cookie.
TEST_F(Membership, EndedOrForgedSessionsAnswer440) {
    api::Services s{*db_, config_};
    auto r = signed_request(s, "owner@demo.test");
    EXPECT_EQ(status_of([&] { api::require_signed_in(s, r); }), 200);
    db_->exec("UPDATE sessions SET ended_at = ?", {store::now_iso()});
    EXPECT_EQ(status_of([&] { api::require_signed_in(s, r); }), 440);

    http::Request forged;
    forged.headers["cookie"] = std::string(api::kSessionCookie) + "=" + std::string(64, 'f');
    EXPECT_EQ(status_of([&] { api::require_signed_in(s, forged); }), 440);
    http::Request none;
    EXPECT_EQ(status_of([&] { api::require_signed_in(s, none); }), 440);
}

// Setting the member's status to 'removed' turns 200 into 403, even though the session itself is
// still valid.
TEST_F(Membership, RemovedMembersLoseAccess) {
    api::Services s{*db_, config_};
    auto r = signed_request(s, "layla@demo.test");
    r.headers["x-workspace-id"] = "2";
    EXPECT_EQ(status_of([&] { api::require_member(s, r); }), 200);
    db_->exec("UPDATE members SET status = 'removed' WHERE user_id = ? AND workspace_id = 2", {user("layla@demo.test")});
    EXPECT_EQ(status_of([&] { api::require_member(s, r); }), 403);
}

}  // namespace
