#pragma once

#include <curl/curl.h>
#include <memory>
#include <string>

namespace kelvora::update {

struct CurlCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlCleanup>;

struct HttpSettings {
    std::string caBundlePath; // empty: the system's trust store
    std::string userAgent;
};

// A handle that speaks https only (redirects included), verifies the peer and
// its host name, and has an error buffer that outlives the handle's requests.
struct HttpRequest {
    CurlHandle handle;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    HttpRequest(const HttpSettings& settings, const std::string& url);
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // The most specific error text for `code`.
    std::string errorText(CURLcode code) const;
};

struct FetchResult {
    std::string body;
    std::string requestError; // the request itself failed (no response arrived)
    bool readFailed = false;  // a response arrived but its body could not be read whole
};

// GETs `url` and reads the whole body, refusing bodies over `limit` bytes.
FetchResult fetchText(const HttpSettings& settings, const std::string& url, std::size_t limit);

} // namespace kelvora::update
