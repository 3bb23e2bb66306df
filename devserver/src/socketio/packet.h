// Engine.IO v4 and Socket.IO v5 packets as text frames: decoding checks every
// part and answers an error instead of throwing; encoding is the inverse.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace socketio {

using Json = nlohmann::json;

enum class EioType : char { Open = '0', Close = '1', Ping = '2', Pong = '3', Message = '4', Upgrade = '5', Noop = '6' };

struct EioPacket {
    EioType type;
    std::string_view data;  // points into the frame
};
std::optional<EioPacket> decode_eio(std::string_view frame);

enum class SioType { Connect = 0, Disconnect = 1, Event = 2, Ack = 3, ConnectError = 4, BinaryEvent = 5, BinaryAck = 6 };

struct SioPacket {
    SioType type = SioType::Event;
    std::string nsp = "/";
    std::optional<std::uint64_t> id;
    Json data;  // null when absent
};

struct DecodeResult {
    std::optional<SioPacket> packet;
    std::string error;  // why decoding failed
};

// Decodes the payload of an Engine.IO message as a Socket.IO packet sent by a client.
// Binary packets are refused (this server speaks text only).
DecodeResult decode_sio(std::string_view text, std::size_t max_nsp_length = 256);

// Encodes a packet; the result is the Engine.IO message frame ("4" + Socket.IO text).
std::string encode_message(const SioPacket& packet);
std::string encode_event(const std::string& nsp, const std::string& event, const Json& args,
                         std::optional<std::uint64_t> ack_id = std::nullopt);

}  // namespace socketio
