// Ingest of the error-report SDK's envelopes (POST /api/<project>/envelope/):
// a header line, then item header and payload pairs. Items are stored as sent.
#include "api/services.h"
#include "http/body.h"

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// Cuts the text before the next newline off rest and returns it. With no newline, the whole rest
// is returned and rest becomes empty. The newline itself is dropped, but a preceding \r is kept.
std::string_view next_line(std::string_view& rest) {
    auto nl = rest.find('\n');
    auto line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    return line;
}

// Each header line must hold a single JSON object; a JSON array or scalar is as malformed as text
// that does not parse.
Json parse_line(std::string_view line, const char* what) {
    Json j = Json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throw ApiError(400, "body", codes::INVALID_DATA, std::string("Malformed envelope ") + what);
    return j;
}

// A text member of a header line; any other kind of value makes the envelope malformed.
std::string text_member(const Json& header, const char* name, const char* fallback, const char* what) {
    auto it = header.find(name);
    // A missing or null member gives the fallback; for example, an item header without type is
    // stored with kind unknown.
    if (it == header.end() || it->is_null()) return fallback;
    if (!it->is_string()) throw ApiError(400, "body", codes::INVALID_DATA, std::string("Malformed envelope ") + what);
    return it->get<std::string>();
}

Response ingest(Services& s, Request& r) {
    const auto& project = r.path_params["project"];
    // The project segment only has to parse as an id; it is stored as the text that was sent.
    if (!http::parse_id_text(project)) throw ApiError(404, "project", codes::RESOURCE_NOT_FOUND, "Unknown project");
    std::string_view rest = r.body;
    // The first line is the envelope header, and its event_id, or an empty string, is stored with
    // every item.
    auto header = parse_line(next_line(rest), "header");
    std::string event_id = text_member(header, "event_id", "", "header");
    std::size_t stored = 0;
    while (!rest.empty()) {
        auto item_line = next_line(rest);
        // Blank lines between items are skipped, including one holding only \r.
        if (item_line.find_first_not_of(" \r\t") == std::string_view::npos) continue;
        auto item = parse_line(item_line, "item header");
        std::string_view payload;
        // With an unsigned length, the payload is exactly that many bytes and may contain
        // newlines. For example, length 5 takes "ab\ncd" and then drops the single newline after
        // it. Without a length, the payload ends at the next newline.
        if (item.contains("length") && item["length"].is_number_unsigned()) {
            auto length = item["length"].get<std::size_t>();
            if (length > rest.size()) throw ApiError(400, "body", codes::INVALID_DATA, "Envelope item is truncated");
            payload = rest.substr(0, length);
            rest.remove_prefix(length);
            if (!rest.empty() && rest.front() == '\n') rest.remove_prefix(1);
        } else {
            payload = next_line(rest);
        }
        // Payloads that parse as JSON are stored re-serialized; anything else, such as binary
        // data, is stored as the raw bytes.
        Json parsed = Json::parse(payload, nullptr, false);
        s.db.exec("INSERT INTO error_reports (project, kind, event_id, payload, received_at) VALUES (?, ?, ?, ?, ?)",
                  {project, text_member(item, "type", "unknown", "item header"), event_id,
                   parsed.is_discarded() ? std::string(payload) : http::dump(parsed), store::now_iso()});
        ++stored;
        if (stored > 100) throw ApiError(413, "body", codes::REQUEST_ENTITY_TOO_LARGE, "Too many envelope items");
    }
    // The SDK reads {"id"} from the answer, not an API envelope.
    Response res;
    // The reply body is a bare object holding the header's event_id, which is empty when the
    // header had none.
    res.body = http::dump({{"id", event_id}});
    return res;
}

}  // namespace

void register_error_report_routes(http::Router& router, Services& s) {
    router.add("POST", "/api/{project}/envelope", [&s](Request& r) { return ingest(s, r); });
}

}  // namespace api
