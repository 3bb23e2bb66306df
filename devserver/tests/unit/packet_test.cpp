#include "socketio/packet.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using socketio::Json;
using socketio::SioType;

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
    EXPECT_EQ(r.packet->data, g.data ? Json::parse(g.data) : Json());
    // Encoding gives back the same frame.
    EXPECT_EQ(socketio::encode_message(*r.packet), std::string("4") + g.text);
}

INSTANTIATE_TEST_SUITE_P(
    Packets, DecodeGood,
    testing::Values(Good{"connect", "0", SioType::Connect, "/", std::nullopt, nullptr},
                    Good{"connect_auth", "0{\"token\":\"a\"}", SioType::Connect, "/", std::nullopt, "{\"token\":\"a\"}"},
                    Good{"connect_nsp", "0/custom,{\"a\":1}", SioType::Connect, "/custom", std::nullopt, "{\"a\":1}"},
                    Good{"disconnect_nsp", "1/custom,", SioType::Disconnect, "/custom", std::nullopt, nullptr},
                    Good{"event", "2[\"hi\",1]", SioType::Event, "/", std::nullopt, "[\"hi\",1]"},
                    Good{"event_ack", "212[\"hi\"]", SioType::Event, "/", 12, "[\"hi\"]"},
                    Good{"event_nsp_ack", "2/custom,7[\"x\",{\"y\":null}]", SioType::Event, "/custom", 7, "[\"x\",{\"y\":null}]"},
                    Good{"ack", "35[{\"ok\":true}]", SioType::Ack, "/", 5, "[{\"ok\":true}]"}),
    [](const auto& info) { return std::string(info.param.name); });

class DecodeBad : public testing::TestWithParam<const char*> {};

TEST_P(DecodeBad, RefusesWithAReason) {
    auto r = socketio::decode_sio(GetParam());
    EXPECT_FALSE(r.packet);
    EXPECT_FALSE(r.error.empty());
}

INSTANTIATE_TEST_SUITE_P(Packets, DecodeBad,
                         testing::Values("", "7", "x", "2", "2{}", "2[]", "2[1]", "2[\"a\"", "3[]", "3{}",
                                         "0[1]", "05", "1[1]", "4{\"message\":\"x\"}", "51-[\"a\",{}]",
                                         "61-0[]", "21234567890123456[\"a\"]"),
                         [](const auto& info) { return "case_" + std::to_string(info.index); });

TEST(DecodeChunks, RandomPrefixesNeverCrash) {
    const std::string frame = "2/custom,42[\"event\",{\"text\":\"\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7\",\"n\":[1,2,3]}]";
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        auto cut = rng() % frame.size();
        auto r = socketio::decode_sio(std::string_view(frame).substr(0, cut));
        EXPECT_FALSE(r.packet && r.packet->type == SioType::Event && r.packet->data.size() == 2 && cut < frame.size())
            << "a cut frame decoded as the whole event at " << cut;
    }
    EXPECT_TRUE(socketio::decode_sio(frame).packet);
}

}  // namespace
