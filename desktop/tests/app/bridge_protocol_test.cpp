/*
 * Exercises the bridge protocol: parsing an incoming call, answering it from a BindingTable,
 * wrapping an event, and generating the host scripts. Each parse case pairs a raw message with
 * whether it parses and, when it does not, the exact error text. sampleTable provides three
 * methods under "main.App" that echo, throw and return a constant, so replies can be checked with
 * both status 0 and status 1.
 */
#include "shell/bridge_protocol.h"

#include <gtest/gtest.h>

namespace kelvora::shell {
namespace {

using nlohmann::json;

struct ParseCase {
    const char* name;
    const char* message;
    bool ok;
    const char* error; // expected error text when not ok
};

class ParseCall : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCall, AcceptsOnlyWellFormedCalls) {
    std::string error;
    const auto call = parseBridgeCall(GetParam().message, error);
    EXPECT_EQ(call.has_value(), GetParam().ok);
    if (!GetParam().ok) EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseCall,
    ::testing::Values(
        ParseCase{"full", R"({"id":1,"name":"main.App.GetAppInfo","args":[]})", true, ""},
        ParseCase{"args_missing", R"({"id":2,"name":"main.App.GetAppInfo"})", true, ""},
        ParseCase{"not_json", "{id:1", false, "bridge call is not a JSON object"},
        ParseCase{"not_an_object", "[1,2]", false, "bridge call is not a JSON object"},
        ParseCase{"text_id", R"({"id":"1","name":"x"})", false, "bridge call without an integer id"},
        ParseCase{"fraction_id", R"({"id":1.5,"name":"x"})", false, "bridge call without an integer id"},
        ParseCase{"no_name", R"({"id":1})", false, "bridge call without a method name"},
        ParseCase{"args_not_a_list", R"({"id":1,"name":"x","args":"a"})", false,
                  "bridge call arguments are not a list"}),
    [](const auto& info) { return std::string(info.param.name); });

BindingTable sampleTable() {
    return BindingTable({{"main.App",
                          {{"Echo", [](const json& args) -> json { return args.at(0); }},
                           {"Fail", [](const json&) -> json { throw std::runtime_error("it broke"); }},
                           {"Flag", [](const json&) -> json { return true; }}}}});
}

TEST(AnswerCall, ResolvesWithTheResult) {
    const auto table = sampleTable();
    // The echoed text contains a non-ASCII letter and quotes, and it must come back unchanged as
    // the result with status 0.
    const json reply = json::parse(answerBridgeCall(table, {7, "main.App.Echo", json::array({"héllo \"x\""})}));
    EXPECT_EQ(reply, (json{{"id", 7}, {"status", 0}, {"result", "héllo \"x\""}}));
    EXPECT_EQ(json::parse(answerBridgeCall(table, {8, "main.App.Flag", json::array()}))["result"], true);
}

TEST(AnswerCall, FailuresRejectWithTheirText) {
    const auto table = sampleTable();
    const json thrown = json::parse(answerBridgeCall(table, {3, "main.App.Fail", json::array()}));
    // The exception's message becomes the error text, with status 1.
    EXPECT_EQ(thrown, (json{{"id", 3}, {"status", 1}, {"error", "it broke"}}));
    const json unknown = json::parse(answerBridgeCall(table, {4, "main.App.Nope", json::array()}));
    EXPECT_EQ(unknown["status"], 1);
    EXPECT_EQ(unknown["error"], "no bound method main.App.Nope");
    // A prefix of a real name is not a method.
    EXPECT_EQ(json::parse(answerBridgeCall(table, {5, "main.App", json::array()}))["status"], 1);
}

TEST(AnswerCall, ResultThatCannotBeEncodedRejects) {
    // Bytes that are not valid UTF-8 cannot be encoded as JSON, so the answer rejects with status
    // 1 instead of throwing.
    BindingTable table({{"t", {{"Bad", [](const json&) -> json { return std::string("\xff\xfe"); }}}}});
    EXPECT_EQ(json::parse(answerBridgeCall(table, {1, "t.Bad", json::array()}))["status"], 1);
}

TEST(EventMessage, CarriesNameAndOneStringIntact) {
    // A newline, a closing script tag and U+2028 all survive the round trip inside one string.
    const std::string data = "{\"percent\":12.5}\n</script>\u2028";
    const json message = json::parse(bridgeEventMessage("download-progress", data));
    EXPECT_EQ(message, (json{{"name", "download-progress"}, {"data", data}}));
}

TEST(EventMessage, InvalidUtf8IsReplacedNotThrown) {
    // Only the absence of an exception is required; the bad byte is replaced during encoding.
    EXPECT_NO_THROW(json::parse(bridgeEventMessage("download-error", "bad \xff byte")));
}

TEST(HostScripts, IpcListsTheBoundMethodsAndRuntimeIsPresent) {
    const auto scripts = bridgeHostScripts(sampleTable());
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0].path, "/_kelvora/ipc.js");
    // The IPC script ends by passing the list of full method names, followed by a newline.
    EXPECT_TRUE(scripts[0].source.ends_with(R"((["main.App.Echo","main.App.Fail","main.App.Flag"]);)"
                                            "\n"));
    EXPECT_EQ(scripts[1].path, "/_kelvora/runtime.js");
    // The runtime script only has to mention window.runtime somewhere in its source.
    EXPECT_NE(scripts[1].source.find("window.runtime"), std::string::npos);
}

} // namespace
} // namespace kelvora::shell
