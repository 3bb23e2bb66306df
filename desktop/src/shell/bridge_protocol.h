#pragma once

// What travels between the page's bridge scripts and the host, independent of
// the web engine. A call is {"id","name","args"}; a reply is {"id","status",
// "result"} with status 0, or {"id","status","error"} with status 1.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/asset_server.h"
#include "shell/shell.h"

namespace kelvora::shell {

struct BridgeCall {
    std::int64_t id = 0;
    std::string name; // "main.App.GetAppInfo"
    nlohmann::json args = nlohmann::json::array();
};

// Parses a call; on failure returns nullopt and sets `error`.
std::optional<BridgeCall> parseBridgeCall(std::string_view message, std::string& error);

std::string bridgeResultReply(std::int64_t id, const nlohmann::json& result);
std::string bridgeErrorReply(std::int64_t id, std::string_view error);

// The payload of one host event as the page's runtime reads it.
std::string bridgeEventMessage(std::string_view name, std::string_view data);

// Looks up bound methods by their full name.
class BindingTable {
public:
    explicit BindingTable(const std::vector<BoundObject>& objects);
    const BoundMethod* find(std::string_view fullName) const;
    std::vector<std::string> names() const;

private:
    std::vector<std::pair<std::string, BoundMethod>> methods_;
};

// Runs one call and produces the reply text; exceptions become error replies.
std::string answerBridgeCall(const BindingTable& table, const BridgeCall& call);

// The two scripts every document links: the bound methods and the event runtime.
std::vector<assets::HostScript> bridgeHostScripts(const BindingTable& table);

} // namespace kelvora::shell
