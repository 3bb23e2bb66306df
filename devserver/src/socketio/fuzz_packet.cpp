// libFuzzer entry: any frame a client may send goes through both decoders and,
// when it decodes, must survive a re-encode and decode to the same packet. A
// binary packet also gets its attachments (cut from the input) put in place and
// taken out again: the frames it then encodes to announce as many as they carry.
#include "socketio/packet.h"

#include <cstdlib>
#include <string>
#include <vector>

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
    if (decoded.packet->attachments == 0 || decoded.packet->attachments > 16) return 0;
    std::vector<std::string> attachments;
    for (std::size_t i = 0; i < decoded.packet->attachments; ++i)
        attachments.emplace_back(frame.substr(0, i % (frame.size() + 1)));
    auto packet = *decoded.packet;
    if (!socketio::attach_binaries(packet.data, attachments).empty()) return 0;
    auto frames = socketio::encode_frames(packet);
    auto text = socketio::decode_sio(std::string_view(*frames[0].data).substr(1));
    if (!text.packet || text.packet->attachments != frames.size() - 1) std::abort();
    return 0;
}
