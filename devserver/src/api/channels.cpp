// Connected channels: the list, connecting each kind (the networks are simulated: inputs are
// checked as the real ones would, nothing leaves this machine), disconnecting, and which
// members may use each kind.
#include "api/channel_records.h"
#include "api/chat_records.h"
#include "core/crypto.h"
#include "http/body.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <regex>

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// Byte limit for display_name, shared by every connect route.
constexpr std::size_t kMaxNameBytes = 100;

// With required false a missing display_name yields an empty string, which create_channel stores
// as NULL.
std::string display_name_of(const Json& body, bool required) {
    if (!required) {
        auto name = http::optional_string(body, "display_name", kMaxNameBytes);
        return name ? *name : std::string();
    }
    return http::require_string(body, "display_name", kMaxNameBytes);
}

// Column values for one new channels row; status defaults to connected, and empty display_name,
// secret_hash or link_token become NULL on insert while an empty address is stored as is.
struct NewChannel {
    std::string kind;
    std::string inbox_name;
    std::string display_name;
    std::string status = "connected";
    std::string address;
    std::string secret_hash;
    std::string link_token;
};

Json create_channel(Services& s, const MemberScope& scope, const NewChannel& c) {
    // Inbox numbers are per workspace: one more than the largest so far, starting at 1; e.g. a
    // workspace whose highest is 3 gets 4.
    auto next = s.db.row("SELECT COALESCE(MAX(chatwoot_inbox_id), 0) + 1 AS n FROM channels WHERE workspace_id = ?",
                         {scope.workspace_id});
    auto id = s.db.insert(
        "INSERT INTO channels (workspace_id, kind, name, display_name, status, chatwoot_inbox_id, address, secret_hash, "
        "link_token, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {scope.workspace_id, c.kind, c.inbox_name, c.display_name.empty() ? store::Value(nullptr) : store::Value(c.display_name),
         c.status, (*next)["n"], c.address, c.secret_hash.empty() ? store::Value(nullptr) : store::Value(c.secret_hash),
         c.link_token.empty() ? store::Value(nullptr) : store::Value(c.link_token), store::now_iso()});
    // The row is read back so callers get the stored id and created_at in the same shape
    // list_channels uses.
    return *s.db.row("SELECT * FROM channels WHERE id = ?", {id});
}

Response list_channels(Services& s, Request& r) {
    auto scope = require_channels_reader(s, r);
    Json list = Json::array();
    // Ordered by id, so channels appear in the order they were connected.
    for (const auto& c : s.db.rows("SELECT * FROM channels WHERE workspace_id = ? ORDER BY id", {scope.workspace_id}))
        list.push_back(channel_record(c));
    return http::ok(list);
}

Response disconnect_channel(Services& s, Request& r) {
    auto scope = require_channels_reader(s, r);
    auto channel = require_channel(s, r.path_params.at("id"), scope.workspace_id);
    // A member may only disconnect channels of a kind they may use.
    require_channel_kind(scope, channel["kind"].get<std::string>());
    // The unread sum of the channel's non-archived conversations is read before the channel row is
    // deleted, so the announced negative delta lowers each member's inbox total by that amount.
    auto unread = s.db.row("SELECT COALESCE(SUM(unread_count), 0) AS n FROM channel_conversations WHERE channel_id = ? "
                           "AND archived_at IS NULL",
                           {channel["id"]});
    s.db.exec("DELETE FROM channels WHERE id = ?", {channel["id"]});
    // The event carries a null record id; only the negative delta describes what went away.
    announce_conversation(s, scope.workspace_id, "delete", nullptr, -int_or((*unread)["n"]));
    return http::ok(channel_record(channel), "Channel disconnected");
}

// The shape BotFather hands out: the bot's numeric id, a colon, and the secret part.
bool looks_like_bot_token(const std::string& token) {
    // Six to twelve digits, a colon, then at least thirty letters, digits, underscores or hyphens;
    // the 200-byte cap is checked before the regex runs.
    static const std::regex shape("^[0-9]{6,12}:[A-Za-z0-9_-]{30,}$");
    return token.size() <= 200 && std::regex_match(token, shape);
}

Response connect_telegram(Services& s, Request& r) {
    auto scope = require_channels_reader(s, r);
    require_channel_kind(scope, "telegram");
    auto body = http::parse_object(r);
    auto token = http::require_string(body, "bot_token", 200);
    if (!looks_like_bot_token(token))
        throw ApiError(422, "bot_token", codes::INVALID_DATA, "The bot token has the wrong shape");
    auto name = display_name_of(body, true);
    // Only a hash is kept: enough to see a bot already connected anywhere on the platform.
    auto hash = core::token_hash(token);
    // This duplicate check spans all workspaces, unlike the mailbox check in connect_email, which
    // is per workspace.
    if (s.db.row("SELECT 1 AS ok FROM channels WHERE kind = 'telegram' AND secret_hash = ?", {hash}))
        throw ApiError(422, "bot_token", codes::OPERATION_NOT_ALLOWED, "This bot is already connected to a workspace");
    // The digits before the colon become the address, e.g. a token starting 123456: gives
    // bot123456.
    const std::string bot_id = token.substr(0, token.find(':'));
    auto channel = create_channel(s, scope, {"telegram", name + " (Telegram)", name, "connected", "bot" + bot_id, hash, ""});
    return http::ok(channel_record(channel), "Telegram bot connected", nullptr, 201);
}

// A known mail provider: its key, the domains that identify it and the IMAP and SMTP hosts
// discover_email offers.
struct MailProvider {
    const char* key;
    std::vector<std::string> domains;
    const char* imap;
    const char* smtp;
};

const std::vector<MailProvider>& mail_providers() {
    // Built once on first call; a domain is detected only on an exact match after lowercasing.
    static const std::vector<MailProvider> list = {
        {"gmail", {"gmail.com", "googlemail.com"}, "imap.gmail.com", "smtp.gmail.com"},
        {"outlook_personal", {"outlook.com", "hotmail.com", "live.com", "msn.com"}, "outlook.office365.com", "smtp-mail.outlook.com"},
        {"icloud", {"icloud.com", "me.com", "mac.com"}, "imap.mail.me.com", "smtp.mail.me.com"},
        {"yahoo", {"yahoo.com", "ymail.com"}, "imap.mail.yahoo.com", "smtp.mail.yahoo.com"},
        {"zoho", {"zoho.com", "zohomail.com"}, "imap.zoho.com", "smtp.zoho.com"},
        {"fastmail", {"fastmail.com", "fastmail.fm"}, "imap.fastmail.com", "smtp.fastmail.com"},
    };
    return list;
}

std::string require_email(const Json& body) {
    auto email = http::require_string(body, "email", 254);
    static const std::regex shape("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$");
    if (!std::regex_match(email, shape)) throw ApiError(422, "email", codes::INVALID_DATA, "Invalid email shape");
    return email;
}

Response discover_email(Services& s, Request& r) {
    auto scope = require_channels_reader(s, r);
    require_channel_kind(scope, "email");
    auto email = require_email(http::parse_object(r));
    std::string domain = email.substr(email.rfind('@') + 1);
    for (auto& ch : domain) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Unknown domains get guessed hosts imap.<domain> and smtp.<domain>, ports 993 and 587, SSL
    // on, and both logins equal to the address as typed.
    Json answer = {{"provider", "custom"}, {"detected", false},
                   {"imap_address", "imap." + domain}, {"imap_port", 993}, {"imap_login", email}, {"imap_enable_ssl", true},
                   {"smtp_address", "smtp." + domain}, {"smtp_port", 587}, {"smtp_login", email}, {"smtp_enable_ssl", true}};
    // On a match only provider, detected and the two host names change; ports, logins and SSL
    // flags keep the defaults.
    for (const auto& p : mail_providers())
        for (const auto& d : p.domains)
            if (d == domain) {
                answer["provider"] = p.key;
                answer["detected"] = true;
                answer["imap_address"] = p.imap;
                answer["smtp_address"] = p.smtp;
            }
    return http::ok(answer);
}

std::string require_host(const Json& body, const char* field) {
    auto host = http::require_string(body, field, 253);
    // At least two dot-separated labels, each starting and ending with a letter or digit, hyphens
    // only inside: mail.example.com passes, localhost does not.
    static const std::regex shape("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)+$");
    if (!std::regex_match(host, shape)) throw ApiError(422, field, codes::INVALID_DATA, "Invalid server address");
    return host;
}

std::int64_t require_port(const Json& body, const char* field) {
    // Accepts a JSON integer or a numeric string; anything else, a missing field included, leaves
    // port empty and leads to the 422.
    const Json& v = body.contains(field) ? body[field] : Json(nullptr);
    std::optional<std::int64_t> port;
    if (v.is_number_integer()) port = v.get<std::int64_t>();
    else if (v.is_string()) port = http::parse_id_text(v.get<std::string>());
    if (!port || *port < 1 || *port > 65535) throw ApiError(422, field, codes::INVALID_DATA, "Port must be 1 to 65535");
    return *port;
}

Response connect_email(Services& s, Request& r) {
    auto scope = require_channels_reader(s, r);
    require_channel_kind(scope, "email");
    auto body = http::parse_object(r);
    auto email = require_email(body);
    auto name = display_name_of(body, true);
    // These checks only validate the body; their results are not stored.
    require_host(body, "imap_address");
    require_port(body, "imap_port");
    http::require_string(body, "imap_login", 254);
    // Passwords may be blank but must be strings of at most 500 bytes.
    http::require_string(body, "imap_password", 500, true);
    require_host(body, "smtp_address");
    require_port(body, "smtp_port");
    http::require_string(body, "smtp_login", 254);
    http::require_string(body, "smtp_password", 500, true);
    // The SSL flags are optional, but when present must be booleans.
    for (const char* flag : {"imap_enable_ssl", "smtp_enable_ssl"})
        if (body.contains(flag) && !body[flag].is_boolean())
            throw ApiError(422, flag, codes::INVALID_DATA, "Must be true or false");
    // Mailboxes are compared case-insensitively, and only within the caller's workspace.
    if (s.db.row("SELECT 1 AS ok FROM channels WHERE workspace_id = ? AND kind = 'email' AND lower(address) = lower(?)",
                 {scope.workspace_id, email}))
        throw ApiError(422, "email", codes::OPERATION_NOT_ALLOWED, "This mailbox is already connected");
    // The passwords go to the mail servers only; nothing here keeps them.
    auto channel = create_channel(s, scope, {"email", email, name, "connected", email, "", ""});
    return http::ok(channel_record(channel), "Email connected", nullptr, 201);
}

// The link is shown as an image of the token's bits (finder squares in three corners): the
// simulated phone "scans" it through the dev hook, so it need not decode.
std::string qr_image(const std::string& token) {
    // A 25 by 25 grid drawn inside a viewBox that leaves a two-unit white margin on each side.
    constexpr int n = 25;
    // Two hashes joined give the pattern source; below, each character is read as one hexadecimal
    // digit.
    std::string bits = core::token_hash(token) + core::token_hash(token + "+");
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='-2 -2 29 29' shape-rendering='crispEdges'>"
                      "<rect x='-2' y='-2' width='29' height='29' fill='#fff'/><path fill='#000' d='";
    // Returns -1 outside the 7 by 7 square whose corner is (x, y), else 1 on its border ring or 3
    // by 3 centre and 0 on the gap between.
    auto finder = [](int x, int y, int i, int j) {
        int dx = i - x, dy = j - y;
        if (dx < 0 || dy < 0 || dx > 6 || dy > 6) return -1;
        bool ring = dx == 0 || dy == 0 || dx == 6 || dy == 6;
        bool core = dx >= 2 && dx <= 4 && dy >= 2 && dy <= 4;
        return ring || core ? 1 : 0;
    };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Finder squares sit top-left, top-right and bottom-left; the max is -1 only when the
            // cell lies outside all three.
            int f = std::max({finder(0, 0, i, j), finder(n - 7, 0, i, j), finder(0, n - 7, i, j)});
            // Other cells take one bit of one character: character (i*7 + j*3) mod length, bit (i
            // + j) mod 4; e.g. cell (8, 1) reads character 59 mod length, bit 1.
            bool on = f >= 0 ? f == 1 : ((std::stoi(std::string(1, bits[(i * 7 + j * 3) % bits.size()]), nullptr, 16) >> ((i + j) % 4)) & 1);
            // Each lit cell adds a one-unit square to the single path.
            if (on) svg += "M" + std::to_string(i) + " " + std::to_string(j) + "h1v1h-1z";
        }
    svg += "'/></svg>";
    // The encoded length counts the terminating zero that sodium writes, which the resize below
    // removes.
    std::string out(sodium_base64_encoded_len(svg.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(svg.data()), svg.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminating zero
    return "data:image/svg+xml;base64," + out;
}

Response connect_whatsapp_qr(Services& s, Request& r) {
    auto scope = require_channels_reader(s, r);
    require_channel_kind(scope, "whatsapp_qr");
    // The body may be empty; the name is then empty and the inbox is called WhatsApp (WhatsApp
    // QR).
    auto body = http::parse_object(r, /*allow_empty=*/true);
    auto name = display_name_of(body, false);
    auto token = core::random_token();
    // The channel starts as provisioning with the random link token stored; the simulated scan
    // later marks it connected and clears the token.
    auto channel = create_channel(s, scope, {"whatsapp_qr", (name.empty() ? std::string("WhatsApp") : name) + " (WhatsApp QR)",
                                             name, "provisioning", "", "", token});
    return http::ok({{"channel_id", id_text(channel["id"])}, {"qr_base64", qr_image(token)}}, "Scan the code", nullptr, 201);
}

Response whatsapp_qr_status(Services& s, Request& r) {
    auto scope = require_channels_reader(s, r);
    auto channel = require_channel(s, r.path_params.at("channelId"), scope.workspace_id);
    // A channel of another kind answers 404 like a missing one, and this happens before the kind
    // permission check.
    if (channel["kind"] != "whatsapp_qr") throw ApiError(404, "channelId", codes::RESOURCE_NOT_FOUND, "Channel not found");
    require_channel_kind(scope, "whatsapp_qr");
    bool open = channel["status"] == "connected";
    // The image is redrawn from the stored token on every poll; once connected, or with no token,
    // qr_base64 is null.
    Json qr = open || channel["link_token"].is_null() ? Json(nullptr) : Json(qr_image(channel["link_token"].get<std::string>()));
    return http::ok({{"state", open ? "open" : "connecting"}, {"qr_base64", qr}});
}

Response connect_whatsapp_cloud(Services& s, Request& r) {
    auto scope = require_channels_reader(s, r);
    require_channel_kind(scope, "whatsapp_cloud");
    auto body = http::parse_object(r);
    // code is only checked as a string of at most 2000 bytes.
    http::require_string(body, "code", 2000);
    std::string ids[3];
    const char* fields[3] = {"business_id", "waba_id", "phone_number_id"};
    // Each id must be 5 to 30 digits; the 30-byte string limit is checked first.
    static const std::regex digits("^[0-9]{5,30}$");
    for (int i = 0; i < 3; ++i) {
        ids[i] = http::require_string(body, fields[i], 30);
        if (!std::regex_match(ids[i], digits)) throw ApiError(422, fields[i], codes::INVALID_DATA, "Must be a Meta id (digits)");
    }
    // The phone number id names the inbox and serves as the address; display_name is left empty
    // and so stored as NULL.
    auto channel = create_channel(s, scope, {"whatsapp_cloud", "WhatsApp " + ids[2], "", "connected", ids[2], "", ""});
    return http::ok(channel_record(channel), "WhatsApp connected", nullptr, 201);
}

std::string require_kind(const Json& body_or_query) {
    // A non-string or empty value is reported as missing; only a string outside kKinds is reported
    // as unknown.
    auto kind = body_or_query.is_string() ? body_or_query.get<std::string>() : std::string();
    if (kind.empty()) throw ApiError(422, "channel_kind", codes::REQUIRED_FIELD, "channel_kind is required");
    if (!known_channel_kind(kind)) throw ApiError(422, "channel_kind", codes::INVALID_DATA, "Unknown channel kind");
    return kind;
}

Json kinds_of(const Json& member) {
    // The same lenient parse as may_use_channel_kind: text that is not a JSON array counts as no
    // kinds.
    Json kinds = Json::parse(member["channel_kinds"].get<std::string>(), nullptr, false);
    return kinds.is_array() ? kinds : Json::array();
}

Response list_permissions(Services& s, Request& r) {
    auto scope = require_channels_reader(s, r);
    auto kind = require_kind(r.query_value("channel_kind"));
    require_channel_kind(scope, kind);
    Json list = Json::array();
    // Only active members, owners first, then by id.
    for (const auto& m : s.db.rows("SELECT * FROM members WHERE workspace_id = ? AND status = 'active' ORDER BY is_owner DESC, id",
                                   {scope.workspace_id})) {
        bool owner = int_or(m["is_owner"]) != 0;
        bool listed = false;
        // Owners are listed whatever their channel_kinds holds.
        for (const auto& k : kinds_of(m)) listed = listed || (k.is_string() && k.get<std::string>() == kind);
        if (owner || listed) list.push_back({{"id", id_text(m["id"])}, {"name", m["display_name"]}, {"is_owner", owner}});
    }
    return http::ok(list);
}

// Grant and revoke: the owner, or a role with the Channels module's administration right.
Response change_permission(Services& s, Request& r, bool grant) {
    auto scope = require_member(s, r);
    // This route skips require_channels_reader: the Settings right is needed, and Get alone is not
    // enough.
    if (!role_allows(s, scope, kChannelsTab, TabAction::Settings))
        throw ApiError(403, "permission", codes::PERMISSION_DENIED, "Permission denied");
    auto body = http::parse_object(r);
    auto kind = require_kind(body.contains("channel_kind") ? body["channel_kind"] : Json(nullptr));
    auto member_id = body.contains("member_id") ? http::parse_id(body["member_id"]) : std::nullopt;
    if (!member_id) throw ApiError(422, "member_id", codes::REQUIRED_FIELD, "member_id is required");
    auto m = s.db.row("SELECT * FROM members WHERE id = ? AND workspace_id = ?", {*member_id, scope.workspace_id});
    if (!m) throw ApiError(404, "member_id", codes::RESOURCE_NOT_FOUND, "No such member in the workspace");
    // Revoking from an owner is refused; granting to one is allowed and just writes the list.
    if (!grant && int_or((*m)["is_owner"]) != 0)
        throw ApiError(422, "member_id", codes::OPERATION_NOT_ALLOWED, "The owner always has every channel kind");
    // The list is rebuilt without the kind, then on grant the kind is appended once: ["sms"]
    // granted email gives ["sms","email"], granting again gives the same list, and revoking sms
    // then gives ["email"].
    Json next = Json::array();
    for (const auto& k : kinds_of(*m))
        if (!(k.is_string() && k.get<std::string>() == kind)) next.push_back(k);
    if (grant) next.push_back(kind);
    // The list is written even when unchanged, e.g. when revoking a kind the member never had.
    s.db.exec("UPDATE members SET channel_kinds = ? WHERE id = ?", {next.dump(), *member_id});
    return http::ok(nullptr, grant ? "Access granted" : "Access removed");
}

Response grant_permission(Services& s, Request& r) { return change_permission(s, r, true); }
Response revoke_permission(Services& s, Request& r) { return change_permission(s, r, false); }

}  // namespace

void register_channel_conversation_routes(http::Router& router, Services& s);

void register_channel_routes(http::Router& router, Services& s) {
    router.add("GET", "/v2/channels", bind(s, list_channels));
    router.add("POST", "/v2/channels/telegram", bind(s, connect_telegram));
    router.add("POST", "/v2/channels/email/discover", bind(s, discover_email));
    router.add("POST", "/v2/channels/email/imap-smtp", bind(s, connect_email));
    router.add("POST", "/v2/channels/whatsapp-qr/connect", bind(s, connect_whatsapp_qr));
    router.add("GET", "/v2/channels/whatsapp-qr/{channelId}/status", bind(s, whatsapp_qr_status));
    router.add("POST", "/v2/channels/whatsapp-cloud/connect", bind(s, connect_whatsapp_cloud));
    router.add("GET", "/v2/channels/permissions", bind(s, list_permissions));
    router.add("POST", "/v2/channels/permissions", bind(s, grant_permission));
    router.add("DELETE", "/v2/channels/permissions", bind(s, revoke_permission));
    register_channel_conversation_routes(router, s);
    router.add("DELETE", "/v2/channels/{id}", bind(s, disconnect_channel));
}

}  // namespace api
