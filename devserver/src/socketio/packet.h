// Engine.IO v4 and Socket.IO v5 packets: decoding checks every part and answers
// an error instead of throwing; encoding is the inverse. Binary values travel as
// attachments: the text packet holds {"_placeholder":true,"num":N} in their place
// and each attachment follows as a binary WebSocket frame of its own.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    std::size_t attachments = 0;  // binary frames that follow a BINARY_EVENT / BINARY_ACK
    Json data;                    // null when absent
};

struct DecodeResult {
    std::optional<SioPacket> packet;
    std::string error;  // why decoding failed
};

// Decodes the payload of an Engine.IO message as a Socket.IO packet sent by a client. A binary
// packet decodes with its placeholders still in place; its attachments come in the next frames.
DecodeResult decode_sio(std::string_view text, std::size_t max_nsp_length = 256);

// Puts the attachments in place of their placeholders (as Json binary values). Answers why it
// failed (a placeholder naming no attachment), or an empty text.
std::string attach_binaries(Json& data, const std::vector<std::string>& attachments);

// One WebSocket frame: an Engine.IO text message, or an attachment sent as a binary frame.
struct Frame {
    std::shared_ptr<const std::string> data;
    bool binary = false;
    // The same message with its WebSocket header in front, built once when many receivers share it.
    std::shared_ptr<const std::string> framed;
};
using Frames = std::vector<Frame>;

// Encodes a packet whose data holds no binary values; the result is the Engine.IO message
// frame ("4" + Socket.IO text).
std::string encode_message(const SioPacket& packet);
// Encodes any packet: binary values in its data become attachments, and an EVENT or ACK that
// has some goes out as BINARY_EVENT or BINARY_ACK, its text frame first.
Frames encode_frames(SioPacket packet);
Frames encode_event(const std::string& nsp, const std::string& event, const Json& args,
                    std::optional<std::uint64_t> ack_id = std::nullopt);

}  // namespace socketio
