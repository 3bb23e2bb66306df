// "thread:message:send": a thread message goes through the common message
// path, after the thread's own rules: the sender must read the parent,
// slowmode holds back members who may not manage the thread, mentions bring
// people in only where the thread allows it, and a task thread's message may
// carry a checklist.
#include "api/realtime.h"
#include "api/task_records.h"
#include "api/thread_records.h"
#include "http/body.h"

#include <algorithm>

namespace api {
using http::ApiError;
namespace codes = http::codes;

namespace {

// Builds the same scope an HTTP handler gets, from the socket sender's ids and its members row.
MemberScope scope_of(const Services& s, const Sender& who) {
    MemberScope scope;
    scope.workspace_id = who.workspace_id;
    scope.member_id = who.member_id;
    scope.member = *s.db.row("SELECT * FROM members WHERE id = ?", {who.member_id});
    return scope;
}

}  // namespace

Json send_thread_message(Services& s, const Sender& who, const Json& p) {
    // A threadId that is missing or does not parse answers 422 before any lookup.
    auto id = p.contains("threadId") ? http::parse_id(p["threadId"]) : std::nullopt;
    if (!id) throw ApiError(422, "threadId", codes::REQUIRED_FIELD, "threadId is required");
    auto scope = scope_of(s, who);
    auto thread = require_thread_reader(s, *id, scope);
    // The chat as this member sees it, handed on to the common write path.
    auto chat = *chat_for_member(s, thread["chat_id"].get<std::int64_t>(), who.workspace_id, who.member_id);
    auto actor = thread_actor(s, scope, thread);
    const bool manager = rules::may_manage_thread(actor);

    std::optional<rules::TimePoint> last_sent;
    // The latest non-system message this member sent in the thread; with none, MAX yields null,
    // the string test fails and last_sent stays empty.
    if (auto last = s.db.row("SELECT MAX(created_at) AS at FROM messages WHERE thread_id = ? AND sender_member_id = ? "
                             "AND kind <> 'system'",
                             {*id, who.member_id});
        last && (*last)["at"].is_string())
        last_sent = store::parse_iso((*last)["at"].get<std::string>());
    // The manager flag is passed so the rules can treat managers differently; any positive wait
    // refuses the message with 429 and the seconds left.
    auto wait = rules::slowmode_wait_seconds(thread["slowmode_seconds"].get<std::int64_t>(), manager, last_sent,
                                             std::chrono::system_clock::now());
    if (wait > 0)
        throw ApiError(429, "slowmode", codes::RESOURCE_LIMIT_EXCEEDED,
                       "Slowmode is on: wait " + std::to_string(wait) + " seconds before sending again");

    // The lowest task id linked to the thread decides whether a checklist is allowed and where it
    // is stored.
    auto task = s.db.row("SELECT id FROM tasks WHERE thread_id = ? ORDER BY id LIMIT 1", {*id});
    Json checklist = checklist_input(p, "checklist");
    // A checklist needs both a task thread and the right to update tasks; an empty checklist skips
    // both checks.
    if (!checklist.empty() && !task)
        throw ApiError(422, "checklist", codes::OPERATION_NOT_ALLOWED, "Only task threads carry checklists");
    if (!checklist.empty() && !task_allows(s, scope, TaskAction::Update))
        throw ApiError(403, "checklist", codes::PERMISSION_DENIED, "Permission denied");

    ThreadTarget target;
    target.id = *id;
    const bool may_add = rules::may_add_thread_members(actor, thread["allow_mentions"].get<std::int64_t>() != 0);
    // A member may be named if the sender may bring people in under the thread's allow_mentions
    // setting, or if that member is already in the thread.
    target.may_mention = [&](std::int64_t m) { return may_add || is_thread_participant(s, *id, m); };
    for (const auto& x : thread_participants(s, *id)) target.everyone.push_back(x.member_id);
    // Both states are taken before writing, because the callback reopens the thread and moves
    // last_message_at, which would hide them.
    const bool was_closed = thread["status"] == "closed";
    const bool was_idle = !rules::thread_is_active(false, store::parse_iso(thread_activity(thread)),
                                                   thread["active_period_hours"].get<std::int64_t>(),
                                                   std::chrono::system_clock::now());
    std::vector<std::int64_t> joined;
    // Called with the new message's id and time; it reopens the thread, adds the sender and
    // mentioned members, and stores any checklist.
    target.within = [&](std::int64_t message_id, const std::string& now) {
        s.db.exec("UPDATE threads SET last_message_at = ?, status = 'open' WHERE id = ?", {now, *id});
        // Writing in a thread joins it; naming someone brings them in (only names the thread allowed get here).
        std::vector<std::int64_t> newcomers = {who.member_id};
        auto mentioned = s.db.rows("SELECT member_id FROM message_mentions WHERE message_id = ?", {message_id});
        for (const auto& m : mentioned) newcomers.push_back(m["member_id"].get<std::int64_t>());
        // Passing message_id sets newcomers' read position just below this message, so it counts
        // as unread for those who were mentioned; joined keeps only those actually added.
        joined = add_thread_participants(s, *id, newcomers, now, message_id);
        // The sender has read its own message.
        s.db.exec("UPDATE thread_participants SET last_read_message_id = ?, last_read_at = ? WHERE thread_id = ? "
                  "AND member_id = ?",
                  {message_id, now, *id, who.member_id});
        // The checklist is tied to the message just written, inside the same callback.
        if (!checklist.empty()) add_message_checklist(s.db, (*task)["id"].get<std::int64_t>(), message_id, checklist, now);
    };
    auto written = write_message(s, who, chat, p, &target);

    emit_thread_members(s, thread, "thread:participant:joined", joined);
    // A closed thread is announced as opened rather than activated, even if it was also idle.
    if (was_closed) emit_thread_event(s, thread, "thread:opened", Json::object());
    else if (was_idle) emit_thread_event(s, thread, "thread:activated", Json::object());
    auto message = thread_message_record(s, written.id);
    emit_thread_event(s, thread, "thread:message:new",
                      {{"isGroup", true},
                       {"caseId", id_text(chat["case_id"])},
                       {"tempMessageId", written.temp_id},
                       {"message", message}});
    // The temp id lets the sender match its pending message to the stored one.
    return {{"id", message["id"]}, {"tempMessageId", written.temp_id}};
}

}  // namespace api
