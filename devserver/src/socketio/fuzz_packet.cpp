// libFuzzer entry: any frame a client may send goes through both decoders and,
// when it decodes, must survive a re-encode and decode to the same packet.
#include "socketio/packet.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view frame(reinterpret_cast<const char*>(data), size);
    auto eio = socketio::decode_eio(frame);
    if (!eio || eio->type != socketio::EioType::Message) return 0;
    auto decoded = socketio::decode_sio(eio->data);
    if (!decoded.packet) return 0;
    // Encoding normalises (numbers, whitespace); after that it must be stable.
    std::string first = socketio::encode_message(*decoded.packet);
    auto again = socketio::decode_sio(std::string_view(first).substr(1));
    if (!again.packet || socketio::encode_message(*again.packet) != first) std::abort();
    return 0;
}
