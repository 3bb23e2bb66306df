#include "socketio/packet.h"

namespace socketio {

std::optional<EioPacket> decode_eio(std::string_view frame) {
    if (frame.empty() || frame[0] < '0' || frame[0] > '6') return std::nullopt;
    return EioPacket{static_cast<EioType>(frame[0]), frame.substr(1)};
}

static bool valid_payload(SioType type, const Json& data, std::string& error) {
    switch (type) {
        case SioType::Connect:
            if (!data.is_null() && !data.is_object()) return error = "CONNECT payload must be an object", false;
            return true;
        case SioType::Disconnect:
            if (!data.is_null()) return error = "DISCONNECT carries no payload", false;
            return true;
        case SioType::Event:
            if (!data.is_array() || data.empty() || !data[0].is_string())
                return error = "EVENT payload must be an array starting with the event name", false;
            return true;
        case SioType::Ack:
            if (!data.is_array()) return error = "ACK payload must be an array", false;
            return true;
        default:
            return error = "packet type not accepted from a client", false;
    }
}

DecodeResult decode_sio(std::string_view text, std::size_t max_nsp_length) {
    DecodeResult result;
    if (text.empty() || text[0] < '0' || text[0] > '6') {
        result.error = "unknown packet type";
        return result;
    }
    SioPacket p;
    p.type = static_cast<SioType>(text[0] - '0');
    if (p.type == SioType::BinaryEvent || p.type == SioType::BinaryAck) {
        result.error = "binary packets are not supported";
        return result;
    }
    std::size_t i = 1;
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
        if (++digits > 15) {
            result.error = "acknowledgement id too long";
            return result;
        }
        id = id * 10 + static_cast<std::uint64_t>(text[i] - '0');
        ++i;
    }
    if (digits > 0) p.id = id;
    if (i < text.size()) {
        p.data = Json::parse(text.substr(i), nullptr, /*allow_exceptions=*/false);
        if (p.data.is_discarded()) {
            result.error = "payload is not valid JSON";
            return result;
        }
    }
    if (p.type == SioType::Ack && !p.id) {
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

std::string encode_message(const SioPacket& packet) {
    std::string out = "4";
    out.push_back(static_cast<char>('0' + static_cast<int>(packet.type)));
    if (packet.nsp != "/") {
        out += packet.nsp;
        out.push_back(',');
    }
    if (packet.id) out += std::to_string(*packet.id);
    if (!packet.data.is_null()) out += packet.data.dump(-1, ' ', false, Json::error_handler_t::replace);
    return out;
}

std::string encode_event(const std::string& nsp, const std::string& event, const Json& args,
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
    return encode_message(p);
}

}  // namespace socketio
