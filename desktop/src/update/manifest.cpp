/*
 * Turns a fetched manifest body into the check result for the page and, when an update is offered,
 * the announcement that later downloads and signature checks use. Each of these answers
 * kNoUpdateResult: a body that is not an object, no usable platform entry, a missing or non-text
 * version, or a version that is not newer than the running one. Otherwise the answer copies notes
 * and pub_date from the manifest's top level and size and url from the platform entry, with null
 * where a key is absent.
 */
#include "manifest.h"

#include <nlohmann/json.hpp>

#include "update_service.h"
#include "version.h"

namespace kelvora::update {

namespace {

using nlohmann::json;

const json* member(const json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const json* platformEntry(const json& manifest, const std::string& platform, const std::string& arch) {
    const json* platforms = member(manifest, "platforms");
    if (!platforms || !platforms->is_object()) return nullptr;
    // The exact target wins over the bare platform: for linux and arm64, "linux-arm64" is tried
    // first, then "linux". A key whose value is not an object is passed over.
    for (const auto& key : {platform + "-" + arch, platform}) {
        const json* entry = member(*platforms, key.c_str());
        if (entry && entry->is_object()) return entry;
    }
    return nullptr;
}

json copyOrNull(const json* value) { return value ? *value : json(nullptr); }

std::string textOrEmpty(const json* value) {
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

} // namespace

CheckOutcome evaluateManifest(const std::string& body, const std::string& platform,
                              const std::string& arch, const std::string& runningVersion) {
    const CheckOutcome none{kNoUpdateResult, std::nullopt};
    // A parse error gives a discarded value instead of throwing, and that value fails the object
    // check below.
    const json manifest = json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (!manifest.is_object()) return none;
    const json* entry = platformEntry(manifest, platform, arch);
    if (!entry) return none;
    const json* version = member(manifest, "version");
    if (!version || !version->is_string()) return none;
    const auto offered = version->get<std::string>();
    if (!isVersionNewer(offered, runningVersion)) return none;

    // Keys in alphabetical order, the order the page has always received.
    nlohmann::ordered_json result;
    result["available"] = true;
    result["notes"] = copyOrNull(member(manifest, "notes"));
    result["pub_date"] = copyOrNull(member(manifest, "pub_date"));
    result["size"] = copyOrNull(member(*entry, "size"));
    result["url"] = copyOrNull(member(*entry, "url"));
    result["version"] = offered;
    return {result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
            Announcement{textOrEmpty(member(*entry, "url")), offered,
                         textOrEmpty(member(*entry, "signature"))}};
}

} // namespace kelvora::update
