/*
 * Encodes and decodes the JSON messages between the page's bridge scripts and the host, and runs
 * calls against bound methods. Parsed text becomes a BridgeCall, which is looked up in a
 * BindingTable by its full dotted name and run. The outcome becomes a result or error reply that
 * carries the call's id. bridgeHostScripts gives the page the list of bound names, so its script
 * knows what it may call.
 */
#include "shell/bridge_protocol.h"

#include <algorithm>

const kelvora::assets::AssetTree& kelvoraBridgeScripts();

namespace kelvora::shell {

using nlohmann::json;

std::optional<BridgeCall> parseBridgeCall(std::string_view message, std::string& error) {
    // Parsing with exceptions disabled yields a discarded value on bad JSON instead of throwing.
    const json parsed = json::parse(message, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        error = "bridge call is not a JSON object";
        return std::nullopt;
    }
    BridgeCall call;
    if (!parsed.contains("id") || !parsed["id"].is_number_integer()) {
        error = "bridge call without an integer id";
        return std::nullopt;
    }
    call.id = parsed["id"].get<std::int64_t>();
    if (!parsed.contains("name") || !parsed["name"].is_string()) {
        error = "bridge call without a method name";
        return std::nullopt;
    }
    call.name = parsed["name"].get<std::string>();
    if (parsed.contains("args")) {
        if (!parsed["args"].is_array()) {
            error = "bridge call arguments are not a list";
            return std::nullopt;
        }
        // A call without args keeps the empty array that BridgeCall starts with.
        call.args = parsed["args"];
    }
    return call;
}

std::string bridgeResultReply(std::int64_t id, const json& result) {
    return json{{"id", id}, {"status", 0}, {"result", result}}.dump();
}

std::string bridgeErrorReply(std::int64_t id, std::string_view error) {
    return json{{"id", id}, {"status", 1}, {"error", std::string(error)}}.dump();
}

std::string bridgeEventMessage(std::string_view name, std::string_view data) {
    // Invalid UTF-8 in the name or data is replaced instead of making dump throw.
    return json{{"name", std::string(name)}, {"data", std::string(data)}}.dump(-1, ' ', false,
                                                                               json::error_handler_t::replace);
}

BindingTable::BindingTable(const std::vector<BoundObject>& objects) {
    for (const auto& object : objects) {
        // A full name is the object's path, a dot and the method name. Duplicate names are all
        // kept, and find returns the first one.
        for (const auto& method : object.methods) methods_.emplace_back(object.path + "." + method.name, method);
    }
}

const BoundMethod* BindingTable::find(std::string_view fullName) const {
    auto it = std::find_if(methods_.begin(), methods_.end(), [&](const auto& m) { return m.first == fullName; });
    return it == methods_.end() ? nullptr : &it->second;
}

std::vector<std::string> BindingTable::names() const {
    std::vector<std::string> out;
    for (const auto& m : methods_) out.push_back(m.first);
    return out;
}

std::string answerBridgeCall(const BindingTable& table, const BridgeCall& call) {
    const BoundMethod* method = table.find(call.name);
    if (!method) return bridgeErrorReply(call.id, "no bound method " + call.name);
    try {
        return bridgeResultReply(call.id, method->call(call.args));
    } catch (const std::exception& e) {
        return bridgeErrorReply(call.id, e.what());
    }
}

std::vector<assets::HostScript> bridgeHostScripts(const BindingTable& table) {
    const auto& scripts = kelvoraBridgeScripts();
    const auto* ipc = scripts.file("ipc.js");
    const auto* runtime = scripts.file("runtime.js");
    if (!ipc || !runtime) throw ShellError("bridge scripts missing from the build");
    return {
        {"/_kelvora/ipc.js", std::string(ipc->data) + "(" + json(table.names()).dump() + ");\n"},
        {"/_kelvora/runtime.js", std::string(runtime->data)},
    };
}

} // namespace kelvora::shell
