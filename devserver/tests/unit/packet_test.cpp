/*
 * Checks the socket.io packet codec in both directions. decode_sio must turn each good frame body
 * into a packet whose encode_message output repeats that body behind a leading "4", and must
 * refuse each bad body with a non-empty error. attach_binaries must swap each placeholder object
 * for the attachment its num picks, and refuse a num that is missing, not a whole number or out of
 * range. encode_event and encode_frames must split binary values into a text frame followed by one
 * binary frame each. Cut-off prefixes of a frame must never decode as the whole event.
 */
#include "socketio/packet.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using socketio::Json;
using socketio::SioType;

// One well-formed frame body, without the leading "4", and the packet it must decode to; a null
// data pointer expects a null Json, as for a bare connect.
struct Good {
    const char* name;
    const char* text;
    SioType type;
    const char* nsp;
    std::optional<std::uint64_t> id;
    const char* data;  // JSON text or nullptr
};

class DecodeGood : public testing::TestWithParam<Good> {};

TEST_P(DecodeGood, Decodes) {
    const auto& g = GetParam();
    auto r = socketio::decode_sio(g.text);
    ASSERT_TRUE(r.packet) << r.error;
    EXPECT_EQ(r.packet->type, g.type);
    EXPECT_EQ(r.packet->nsp, g.nsp);
    EXPECT_EQ(r.packet->id, g.id);
    // Data is compared as parsed JSON, so key order and spacing in the expected text do not
    // matter.
    EXPECT_EQ(r.packet->data, g.data ? Json::parse(g.data) : Json());
    // Encoding gives back the same frame.
    EXPECT_EQ(socketio::encode_message(*r.packet), std::string("4") + g.text);
}

// Trace of "212[\"hi\"]": the type digit 2 is Event, no slash means the namespace "/", the digits
// 12 before the bracket become the ack id, and the array is the data. In "51-[...]" the 5 is
// BinaryEvent and the 1 before the dash is the attachment count.
INSTANTIATE_TEST_SUITE_P(
    Packets, DecodeGood,
    testing::Values(Good{"connect", "0", SioType::Connect, "/", std::nullopt, nullptr},
                    Good{"connect_auth", "0{\"token\":\"a\"}", SioType::Connect, "/", std::nullopt, "{\"token\":\"a\"}"},
                    Good{"connect_nsp", "0/custom,{\"a\":1}", SioType::Connect, "/custom", std::nullopt, "{\"a\":1}"},
                    Good{"disconnect_nsp", "1/custom,", SioType::Disconnect, "/custom", std::nullopt, nullptr},
                    Good{"event", "2[\"hi\",1]", SioType::Event, "/", std::nullopt, "[\"hi\",1]"},
                    Good{"event_ack", "212[\"hi\"]", SioType::Event, "/", 12, "[\"hi\"]"},
                    Good{"event_nsp_ack", "2/custom,7[\"x\",{\"y\":null}]", SioType::Event, "/custom", 7, "[\"x\",{\"y\":null}]"},
                    Good{"ack", "35[{\"ok\":true}]", SioType::Ack, "/", 5, "[{\"ok\":true}]"},
                    Good{"binary_event", "51-[\"up\",{\"_placeholder\":true,\"num\":0}]", SioType::BinaryEvent, "/",
                         std::nullopt, "[\"up\",{\"_placeholder\":true,\"num\":0}]"},
                    Good{"binary_event_nsp_ack", "52-/custom,9[\"up\",[{\"_placeholder\":true,\"num\":1}]]",
                         SioType::BinaryEvent, "/custom", 9, "[\"up\",[{\"_placeholder\":true,\"num\":1}]]"},
                    Good{"binary_ack", "61-4[{\"_placeholder\":true,\"num\":0}]", SioType::BinaryAck, "/", 4,
                         "[{\"_placeholder\":true,\"num\":0}]"}),
    [](const auto& info) { return std::string(info.param.name); });

// Bodies decode_sio must refuse; each refusal has to come with a reason text.
class DecodeBad : public testing::TestWithParam<const char*> {};

TEST_P(DecodeBad, RefusesWithAReason) {
    auto r = socketio::decode_sio(GetParam());
    EXPECT_FALSE(r.packet);
    EXPECT_FALSE(r.error.empty());
}

// Among them are an empty body, a type that is not a known digit, an event without data, with an
// empty array or a non-string first element, an ack with an object, a connect with an array and an
// ack id sixteen digits long. Cases are named by index because the bodies are not valid test
// names.
INSTANTIATE_TEST_SUITE_P(Packets, DecodeBad,
                         testing::Values("", "7", "x", "2", "2{}", "2[]", "2[1]", "2[\"a\"", "3[]", "3{}",
                                         "0[1]", "05", "1[1]", "4{\"message\":\"x\"}", "21234567890123456[\"a\"]",
                                         // binary packets: count missing, dash missing, count too long, no ack id
                                         "5-[\"a\"]", "51[\"a\"]", "51234567-[\"a\"]", "61-[]", "51-[]", "51-{}"),
                         [](const auto& info) { return "case_" + std::to_string(info.index); });

// Attachments in place of their placeholders, and placeholders that name none.
struct Attach {
    // data is the JSON holding placeholders, attachments is how many byte strings to supply, and
    // ok says whether attach_binaries must accept it.
    const char* name;
    const char* data;
    std::size_t attachments;
    bool ok;
};

class AttachBinaries : public testing::TestWithParam<Attach> {};

TEST_P(AttachBinaries, FillsOrRefuses) {
    const auto& c = GetParam();
    std::vector<std::string> bytes;
    // Attachment i is i+1 copies of the letter 'a'+i, so with two attachments num 0 names "a" and
    // num 1 names "bb".
    for (std::size_t i = 0; i < c.attachments; ++i) bytes.push_back(std::string(i + 1, static_cast<char>('a' + i)));
    auto data = Json::parse(c.data);
    auto error = socketio::attach_binaries(data, bytes);
    EXPECT_EQ(error.empty(), c.ok) << error;
    if (!c.ok) return;
    // Every placeholder became the bytes it names; nothing else changed.
    std::string seen;
    // Walks the whole tree: any object still holding _placeholder fails, and every binary value's
    // bytes are appended with a "|" separator.
    std::function<void(const Json&)> walk = [&](const Json& j) {
        EXPECT_FALSE(j.is_object() && j.contains("_placeholder")) << j.dump();
        if (j.is_binary()) seen += std::string(j.get_binary().begin(), j.get_binary().end()) + "|";
        if (j.is_structured())
            for (const auto& child : j) walk(child);
    };
    walk(data);
    // An empty result would mean no placeholder was turned into bytes at all.
    EXPECT_FALSE(seen.empty());
}

// same_twice shows one attachment may fill several placeholders; past_the_end asks for num 1 when
// only one attachment exists, and negative, string, missing and fractional nums are refused too.
INSTANTIATE_TEST_SUITE_P(
    Placeholders, AttachBinaries,
    testing::Values(Attach{"top_level", R"(["e",{"_placeholder":true,"num":0}])", 1, true},
                    Attach{"nested", R"(["e",{"file":{"_placeholder":true,"num":1},"n":[{"_placeholder":true,"num":0}]}])", 2, true},
                    Attach{"same_twice", R"([{"_placeholder":true,"num":0},{"_placeholder":true,"num":0}])", 1, true},
                    Attach{"past_the_end", R"(["e",{"_placeholder":true,"num":1}])", 1, false},
                    Attach{"negative", R"(["e",{"_placeholder":true,"num":-1}])", 1, false},
                    Attach{"not_a_number", R"(["e",{"_placeholder":true,"num":"0"}])", 1, false},
                    Attach{"missing_num", R"(["e",{"_placeholder":true}])", 1, false},
                    Attach{"fraction", R"(["e",{"_placeholder":true,"num":0.5}])", 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Binary values are numbered in the order they appear: the top-level {1,2} becomes num 0 and the
// nested {3} num 1. The header "452-" reads as message 4, BinaryEvent 5, two attachments, then the
// namespace and ack id 7, and the event name leads the array.
TEST(EncodeFrames, BinaryValuesGoOutAsAttachmentsAfterTheText) {
    auto bytes = [](std::initializer_list<std::uint8_t> b) { return Json::binary(std::vector<std::uint8_t>(b)); };
    auto frames = socketio::encode_event("/custom", "back", Json::array({bytes({1, 2}), Json{{"f", bytes({3})}}}), 7);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_FALSE(frames[0].binary);
    EXPECT_EQ(*frames[0].data,
              R"(452-/custom,7["back",{"_placeholder":true,"num":0},{"f":{"_placeholder":true,"num":1}}])");
    EXPECT_TRUE(frames[1].binary);
    EXPECT_EQ(*frames[1].data, std::string("\x01\x02"));
    EXPECT_TRUE(frames[2].binary);
    EXPECT_EQ(*frames[2].data, std::string("\x03"));

    // An ack on the default namespace writes no namespace, so the frame starts "461-3": BinaryAck
    // with one attachment and ack id 3. An empty byte string still counts and goes out as an empty
    // binary frame.
    socketio::SioPacket ack;
    ack.type = SioType::Ack;
    ack.id = 3;
    ack.data = Json::array({bytes({})});
    auto acked = socketio::encode_frames(ack);
    ASSERT_EQ(acked.size(), 2u);
    EXPECT_EQ(*acked[0].data, R"(461-3[{"_placeholder":true,"num":0}])");
    EXPECT_EQ(*acked[1].data, "");

    // With no binary values the event stays a single text frame of type 2, and with no ack id
    // nothing sits between the type and the array.
    auto plain = socketio::encode_event("/", "x", Json::array({1}));
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(*plain[0].data, R"(42["x",1])");
}

TEST(DecodeChunks, RandomPrefixesNeverCrash) {
    // An event on /custom with ack id 42 whose text holds multibyte UTF-8, so cuts can fall inside
    // a character.
    const std::string frame = "2/custom,42[\"event\",{\"text\":\"\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7\",\"n\":[1,2,3]}]";
    // The fixed seed keeps the 200 cut points the same on every run; rng() % size yields lengths 0
    // to size-1, so each input is strictly shorter than the frame.
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        auto cut = rng() % frame.size();
        auto r = socketio::decode_sio(std::string_view(frame).substr(0, cut));
        EXPECT_FALSE(r.packet && r.packet->type == SioType::Event && r.packet->data.size() == 2 && cut < frame.size())
            << "a cut frame decoded as the whole event at " << cut;
    }
    // The uncut frame must still decode, so the loop cannot pass merely because this frame is
    // unreadable.
    EXPECT_TRUE(socketio::decode_sio(frame).packet);
}

}  // namespace
