/*
 * Builds curl easy handles limited to https, with peer and host verification, up to 10 redirects
 * and an error buffer, and uses them to fetch text bodies capped at a byte limit. fetchText
 * separates a body that overflowed or broke off (readFailed) from a request that failed before any
 * data arrived (requestError).
 */
#include "http_client.h"

#include <mutex>
#include <stdexcept>

namespace kelvora::update {

namespace {

// call_once makes curl_global_init run a single time, however many threads create requests.
void initCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TextSink {
    std::string* body;
    std::size_t limit;
    bool overflow = false;
};

size_t appendText(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<TextSink*>(user);
    const size_t bytes = size * count;
    // Refuses the whole chunk once it would pass the limit; with a limit of 100 and 90 stored, a
    // 20-byte chunk is dropped, and returning 0 aborts the transfer.
    if (sink->body->size() + bytes > sink->limit) {
        sink->overflow = true;
        return 0;
    }
    sink->body->append(data, bytes);
    return bytes;
}

} // namespace

HttpRequest::HttpRequest(const HttpSettings& settings, const std::string& url) {
    initCurl();
    handle.reset(curl_easy_init());
    if (!handle) throw std::runtime_error("cannot create an HTTP request");
    CURL* h = handle.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    // NOSIGNAL keeps curl from using signals, which matters when requests run on worker threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caBundlePath.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, settings.caBundlePath.c_str());
    if (!settings.userAgent.empty()) curl_easy_setopt(h, CURLOPT_USERAGENT, settings.userAgent.c_str());
}

std::string HttpRequest::errorText(CURLcode code) const {
    // Prefers curl's detailed message when the error buffer was filled, and otherwise uses the
    // generic text for the code.
    return errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
}

FetchResult fetchText(const HttpSettings& settings, const std::string& url, std::size_t limit) {
    FetchResult result;
    HttpRequest request(settings, url);
    TextSink sink{&result.body, limit};
    curl_easy_setopt(request.handle.get(), CURLOPT_WRITEFUNCTION, appendText);
    curl_easy_setopt(request.handle.get(), CURLOPT_WRITEDATA, &sink);
    const CURLcode code = curl_easy_perform(request.handle.get());
    // A partial-file code, or any error after some of the body arrived, counts as a broken read
    // rather than a request error.
    const bool bodyBroken = code == CURLE_PARTIAL_FILE || (code != CURLE_OK && !result.body.empty());
    if (sink.overflow || bodyBroken) {
        result.readFailed = true;
    } else if (code != CURLE_OK) {
        result.requestError = request.errorText(code);
    }
    return result;
}

} // namespace kelvora::update
