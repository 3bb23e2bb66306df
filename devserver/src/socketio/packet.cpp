/*
 * Turns Engine.IO frames and Socket.IO packet text into structs and back. decode_eio splits off
 * the one-character Engine.IO type. decode_sio then reads the message body in a fixed order: type
 * digit, attachment count for binary types, namespace, ack id, then JSON. It checks the result
 * against per-type rules and reports failure in DecodeResult::error instead of throwing.
 * attach_binaries later replaces a decoded binary packet's placeholders with the bytes received.
 * On the way out, encode_frames moves each Json binary value into a frame of its own and encodes
 * the text frame last, so that frame can state the final attachment count.
 */
#include "socketio/packet.h"

namespace socketio {

std::optional<EioPacket> decode_eio(std::string_view frame) {
    // Only '0' to '6' map to an EioType. The rest is returned as a view, valid only while the
    // caller's frame buffer lives.
    if (frame.empty() || frame[0] < '0' || frame[0] > '6') return std::nullopt;
    return EioPacket{static_cast<EioType>(frame[0]), frame.substr(1)};
}

static bool binary(SioType type) { return type == SioType::BinaryEvent || type == SioType::BinaryAck; }

// Rules for packets from a client: CONNECT carries an object or nothing, DISCONNECT nothing, EVENT
// an array led by the event name, ACK any array. CONNECT_ERROR and other types are refused. On
// refusal it writes the reason into error and answers false.
static bool valid_payload(SioType type, const Json& data, std::string& error) {
    switch (type) {
        case SioType::Connect:
            if (!data.is_null() && !data.is_object()) return error = "CONNECT payload must be an object", false;
            return true;
        case SioType::Disconnect:
            if (!data.is_null()) return error = "DISCONNECT carries no payload", false;
            return true;
        case SioType::Event:
        case SioType::BinaryEvent:
            if (!data.is_array() || data.empty() || !data[0].is_string())
                return error = "EVENT payload must be an array starting with the event name", false;
            return true;
        case SioType::Ack:
        case SioType::BinaryAck:
            if (!data.is_array()) return error = "ACK payload must be an array", false;
            return true;
        default:
            return error = "packet type not accepted from a client", false;
    }
}

// Example: 51-/chat,7["up",{"_placeholder":true,"num":0}] decodes to BinaryEvent with attachments
// 1, nsp "/chat", id 7 and a two-element array. A text without '/' keeps the namespace "/".
DecodeResult decode_sio(std::string_view text, std::size_t max_nsp_length) {
    DecodeResult result;
    if (text.empty() || text[0] < '0' || text[0] > '6') {
        result.error = "unknown packet type";
        return result;
    }
    SioPacket p;
    p.type = static_cast<SioType>(text[0] - '0');
    std::size_t i = 1;
    if (binary(p.type)) {
        // "<count>-" comes first: the number of binary frames that follow.
        std::size_t digits = 0;
        std::size_t count = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Six digits cap the count at 999999, so the accumulator cannot overflow.
            if (++digits > 6) {
                result.error = "attachment count too long";
                return result;
            }
            count = count * 10 + static_cast<std::size_t>(text[i] - '0');
            ++i;
        }
        if (digits == 0 || i >= text.size() || text[i] != '-') {
            result.error = "binary packet without its attachment count";
            return result;
        }
        p.attachments = count;
        ++i;
    }
    // The namespace runs up to the first comma, or to the end when there is none (e.g. "1/chat").
    // Its counted length includes the leading slash.
    if (i < text.size() && text[i] == '/') {
        auto comma = text.find(',', i);
        auto end = comma == std::string_view::npos ? text.size() : comma;
        if (end - i > max_nsp_length) {
            result.error = "namespace too long";
            return result;
        }
        p.nsp = std::string(text.substr(i, end - i));
        i = comma == std::string_view::npos ? text.size() : comma + 1;
    }
    std::size_t digits = 0;
    std::uint64_t id = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Fifteen digits stay below 10^15, far inside uint64_t.
        if (++digits > 15) {
            result.error = "acknowledgement id too long";
            return result;
        }
        id = id * 10 + static_cast<std::uint64_t>(text[i] - '0');
        ++i;
    }
    if (digits > 0) p.id = id;
    if (i < text.size()) {
        // Everything after the id must be one JSON document. Bad JSON yields a discarded value
        // instead of an exception.
        p.data = Json::parse(text.substr(i), nullptr, /*allow_exceptions=*/false);
        if (p.data.is_discarded()) {
            result.error = "payload is not valid JSON";
            return result;
        }
    }
    // An acknowledgement must name the emit it answers; CONNECT and DISCONNECT must carry no id.
    if ((p.type == SioType::Ack || p.type == SioType::BinaryAck) && !p.id) {
        result.error = "ACK without id";
        return result;
    }
    if ((p.type == SioType::Connect || p.type == SioType::Disconnect) && p.id) {
        result.error = "unexpected id";
        return result;
    }
    if (!valid_payload(p.type, p.data, result.error)) return result;
    result.packet = std::move(p);
    return result;
}

// Mirrors decode_sio's order behind the Engine.IO '4'. The namespace "/" is omitted, so an Event
// on "/" with id 3 and data ["hi"] becomes 423["hi"]. Invalid UTF-8 is replaced rather than thrown
// on.
std::string encode_message(const SioPacket& packet) {
    std::string out = "4";
    out.push_back(static_cast<char>('0' + static_cast<int>(packet.type)));
    if (binary(packet.type)) {
        out += std::to_string(packet.attachments);
        out.push_back('-');
    }
    if (packet.nsp != "/") {
        out += packet.nsp;
        out.push_back(',');
    }
    if (packet.id) out += std::to_string(*packet.id);
    if (!packet.data.is_null()) out += packet.data.dump(-1, ' ', false, Json::error_handler_t::replace);
    return out;
}

namespace {

bool is_placeholder(const Json& j) {
    if (!j.is_object()) return false;
    auto it = j.find("_placeholder");
    return it != j.end() && *it == true;
}

// Replaces each placeholder, depth first, with attachment number num, which must be an unsigned
// integer below the attachment count. It stops at the first failure and returns its reason; an
// empty string means success.
std::string attach(Json& j, const std::vector<std::string>& attachments) {
    if (is_placeholder(j)) {
        auto num = j.find("num");
        if (num == j.end() || !num->is_number_unsigned() || num->get<std::uint64_t>() >= attachments.size())
            return "placeholder names no attachment";
        const auto& bytes = attachments[num->get<std::size_t>()];
        j = Json::binary(Json::binary_t::container_type(bytes.begin(), bytes.end()));
        return {};
    }
    if (j.is_array() || j.is_object())
        for (auto& child : j)
            if (auto error = attach(child, attachments); !error.empty()) return error;
    return {};
}

// Because frames already holds the text slot, num is size()-1 before the push. The first
// attachment gets num 0 and lands in frames[1].
void detach(Json& j, Frames& attachments) {
    if (j.is_binary()) {
        const auto& bytes = j.get_binary();
        Json placeholder = {{"_placeholder", true}, {"num", attachments.size() - 1}};
        attachments.push_back({std::make_shared<const std::string>(bytes.begin(), bytes.end()), true});
        j = std::move(placeholder);
        return;
    }
    if (j.is_array() || j.is_object())
        for (auto& child : j) detach(child, attachments);
}

}  // namespace

std::string attach_binaries(Json& data, const std::vector<std::string>& attachments) {
    return attach(data, attachments);
}

Frames encode_frames(SioPacket packet) {
    // Slot 0 is the text frame, filled in once the placeholders are in place.
    Frames frames(1);
    detach(packet.data, frames);
    // The count is set before encode_message so the text frame announces it. Only EVENT and ACK
    // are promoted.
    packet.attachments = frames.size() - 1;
    if (packet.attachments > 0) {
        if (packet.type == SioType::Event) packet.type = SioType::BinaryEvent;
        if (packet.type == SioType::Ack) packet.type = SioType::BinaryAck;
    }
    frames[0] = {std::make_shared<const std::string>(encode_message(packet)), false};
    return frames;
}

// An args array is spread into separate arguments, null adds none, and any other value becomes the
// one argument. Example: "msg" with {"a":1} gives ["msg",{"a":1}].
Frames encode_event(const std::string& nsp, const std::string& event, const Json& args,
                    std::optional<std::uint64_t> ack_id) {
    SioPacket p;
    p.type = SioType::Event;
    p.nsp = nsp;
    p.id = ack_id;
    p.data = Json::array({event});
    if (args.is_array())
        for (const auto& a : args) p.data.push_back(a);
    else if (!args.is_null())
        p.data.push_back(args);
    return encode_frames(std::move(p));
}

}  // namespace socketio
