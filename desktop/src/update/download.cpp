/*
 * Downloads the announced update over https into a timestamped file, streaming the body through
 * curl callbacks into a file descriptor. runDownload refuses any address that is not https or not
 * the announced one, then runs a DownloadTask. The task's header, debug and body callbacks keep
 * the status line, note excess data and write bytes, and throttled progress events go to the page.
 * Any failure closes and deletes a file the task created and emits download-error. On success the
 * signature is checked when the state verifies, the result is stored under the shared mutex, and
 * download-complete is emitted.
 */
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "http_client.h"
#include "service_state.h"

namespace kelvora::update {

namespace {

constexpr long kReadBuffer = 32768;
// The page needs a few progress updates a second, not one per 16 KiB read:
// thousands of events a second queue up in the UI thread faster than the web
// view drains them, freezing the window and growing memory with the file.
constexpr auto kProgressInterval = std::chrono::milliseconds(50);

// The name carries the current time in seconds; app "chat" at 1700000000 gives
// "chat-update-1700000000", and ".exe" is added on Windows.
std::string downloadFileName(const std::string& appName) {
    const auto seconds = static_cast<long long>(std::time(nullptr));
#if defined(_WIN32)
    return appName + "-update-" + std::to_string(seconds) + ".exe";
#else
    return appName + "-update-" + std::to_string(seconds);
#endif
}

// Prefers the executable's folder when a probe file can be created there, then the configured temp
// folder, then the system temp folder, and "/tmp" when even that lookup fails.
std::string targetFolder(const UpdateConfig& config) {
    const auto exe = runningExecutable(config.executablePath);
    if (!exe.empty()) {
        const auto dir = parentDir(exe);
        if (isWritableDir(dir)) return dir;
    }
    if (!config.tempDir.empty()) return config.tempDir;
    std::error_code ec;
    const auto temp = std::filesystem::temp_directory_path(ec);
    return ec ? std::string("/tmp") : temp.string();
}

// Formats one or two doubles into a 128-byte buffer; snprintf truncates anything longer.
std::string formatted(const char* format, double a, double b = 0) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// One download: owns its request and its file for as long as it runs.
class DownloadTask {
public:
    // The request uses the config's CA bundle and a user agent of "<appName>/<version>"; state_ is
    // a reference, so the state must outlive the task.
    DownloadTask(const UpdateService::State& state, std::string url, std::string target)
        : state_(state), url_(std::move(url)), target_(std::move(target)),
          request_({state.config.caBundlePath, state.config.appName + "/" + state.config.version}, url_) {}

    ~DownloadTask() {
        if (fd_ >= 0) ::close(fd_);
    }

    // After curl returns, the checks run in a fixed order: a failure recorded by a callback, then
    // excess data, then curl's own error, then an empty body, then a short body. Curl's error is
    // worded as an HTTP GET error before the body began and as a read error after.
    void run(const SignedUpdate& expected, UpdateService::State& shared) {
        CURL* h = request_.handle.get();
        curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kReadBuffer);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &DownloadTask::onHeader);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &DownloadTask::onBody);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &DownloadTask::onDebug);
        curl_easy_setopt(h, CURLOPT_DEBUGDATA, this);
        // Verbose mode is what makes curl pass its informational text to onDebug, where the
        // excess-data notice appears.
        curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
        const CURLcode code = curl_easy_perform(h);

        if (!failure_.empty()) return fail(failure_);
        if (excess_) {
            state_.log("❌ Read error: body longer than the announced length");
            return fail("Download error: body longer than the announced " + std::to_string(total_) + " bytes");
        }
        if (code != CURLE_OK) {
            const auto error = request_.errorText(code);
            if (!started_) {
                state_.log("❌ HTTP GET error: " + error);
                return fail(error);
            }
            state_.log("❌ Read error: " + error);
            return fail("Download error: " + error);
        }
        // A response with no body never calls onBody, so beginBody runs here to check the status
        // and length. It refuses a zero length, and with a positive length the size check below
        // reports the short body.
        if (!started_ && !beginBody()) return fail(failure_); // an empty body
        if (downloaded_ != total_) return fail("Download error: body ended after " +
                                               std::to_string(downloaded_) + " of " +
                                               std::to_string(total_) + " bytes");
        finish(expected, shared);
    }

private:
    // Keeps the text after the first space of a status line, so "HTTP/1.1 404 Not Found\r\n"
    // becomes "404 Not Found"; after redirects the last status line wins.
    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<DownloadTask*>(user);
        std::string line(data, size * count);
        if (line.rfind("HTTP/", 0) == 0) {
            while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
            const auto space = line.find(' ');
            self->statusLine_ = space == std::string::npos ? line : line.substr(space + 1);
        }
        return size * count;
    }

    // curl stops an HTTP/1.1 body at its announced length and drops what the
    // server sent beyond it, saying so only in this informational message.
    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
        constexpr std::string_view excess = "Excess found";
        // Matches only informational text, and only at its start; returning 0 is what curl expects
        // from a debug callback.
        if (type == CURLINFO_TEXT && std::string_view(data, size).substr(0, excess.size()) == excess)
            static_cast<DownloadTask*>(user)->excess_ = true;
        return 0;
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<DownloadTask*>(user);
        const size_t bytes = size * count;
        // Returning 0, fewer bytes than given, makes curl abort the transfer; run then reports
        // failure_ rather than curl's error.
        if (!self->started_ && !self->beginBody()) return 0;
        return self->write(data, bytes) ? bytes : 0;
    }

    // Checks the response and creates the file once the body begins.
    bool beginBody() {
        started_ = true;
        CURL* h = request_.handle.get();
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        // Any status outside 2xx fails with the saved status line, for example "Download error:
        // 404 Not Found".
        if (status < 200 || status > 299) {
            failure_ = "Download error: " + statusLine_;
            return false;
        }
        curl_off_t length = -1;
        curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        total_ = length;
        state_.log("📊 Total bytes to download: " + std::to_string(total_));
        // An unknown length comes back as -1, so such a response is refused before any file
        // exists.
        if (total_ < 1) {
            failure_ = "Invalid file size";
            return false;
        }
        // O_NOFOLLOW: the name is predictable and may sit in a shared folder.
        fd_ = ::open(target_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd_ < 0) {
            const auto error = errnoText("open", target_, errno);
            state_.log("❌ Create file error: " + error);
            failure_ = "Cannot create file: " + error;
            return false;
        }
        // created_ lets fail() delete the file even after fd_ has been closed.
        created_ = true;
        start_ = std::chrono::steady_clock::now();
        return true;
    }

    bool write(const char* data, size_t bytes) {
        // Checks before writing, so the file never grows past the announced length; with a total
        // of 1000 and 900 written, a 200-byte chunk is refused.
        if (downloaded_ + static_cast<curl_off_t>(bytes) > total_) {
            state_.log("❌ Read error: body longer than the announced length");
            failure_ = "Download error: body longer than the announced " + std::to_string(total_) + " bytes";
            return false;
        }
        // Loops because write may store fewer bytes than asked; EINTR retries the rest of the same
        // chunk.
        for (size_t done = 0; done < bytes;) {
            const ssize_t n = ::write(fd_, data + done, bytes - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                const auto error = errnoText("write", target_, errno);
                state_.log("❌ Write error: " + error);
                failure_ = "Write error: " + error;
                return false;
            }
            done += static_cast<size_t>(n);
        }
        downloaded_ += static_cast<curl_off_t>(bytes);
        reportProgress();
        return true;
    }

    void reportProgress() {
        // Percent and speed are computed for every chunk; 512000 of 1024000 bytes after 2 s gives
        // 50.0% at 250.0 KB/s, and every value goes to the log.
        const double percent = static_cast<double>(downloaded_) / static_cast<double>(total_) * 100;
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
        const double speed = static_cast<double>(downloaded_) / elapsed.count() / 1024;
        state_.log(formatted("📥 Progress: %.1f%% (%.1f KB/s)", percent, speed));
        const auto now = std::chrono::steady_clock::now();
        const bool complete = downloaded_ == total_;
        // The page event is throttled to one per kProgressInterval, but the final chunk always
        // emits, so the page sees 100%.
        if (!complete && lastEmit_ && now - *lastEmit_ < kProgressInterval) return;
        lastEmit_ = now;
        state_.emit("download-progress", "{\"downloaded\":" + std::to_string(downloaded_) +
                                             ",\"percent\":" + jsonNumber(percent) + ",\"speed\":\"" +
                                             formatted("%.1f KB/s", speed) +
                                             "\",\"total\":" + std::to_string(total_) + "}");
    }

    void finish(const SignedUpdate& expected, UpdateService::State& shared) {
        // The close result is checked because a failed close can mean unwritten data; exchange
        // clears fd_ first, so neither fail() nor the destructor closes it again.
        if (::close(std::exchange(fd_, -1)) != 0) {
            const auto error = errnoText("close", target_, errno);
            state_.log("❌ Write error: " + error);
            return fail("Write error: " + error);
        }
        struct stat info {};
        if (::stat(target_.c_str(), &info) != 0) {
            const auto error = errnoText("stat", target_, errno);
            state_.log("❌ Stat error: " + error);
            return fail("File verification failed: " + error);
        }
        // When the state does not verify, the file is accepted on its length alone.
        if (state_.verifies()) {
            if (auto failure = verifyUpdateFile(target_, expected, state_.config.publicKeyBase64)) {
                state_.log("❌ Signature verification failed: " + *failure);
                return fail("Signature verification failed");
            }
        }
        state_.log("✅ File downloaded successfully!");
        state_.log("📊 Final size: " + std::to_string(info.st_size) + " bytes");
        state_.log("📁 File location: " + target_);
        {
            // The completed download is stored under the shared mutex before the event is emitted.
            std::lock_guard lock(shared.mutex);
            shared.completed = CompletedDownload{target_, expected};
        }
        nlohmann::ordered_json payload;
        payload["path"] = target_;
        payload["size"] = static_cast<long long>(info.st_size);
        payload["success"] = true;
        // Dumps compact JSON and replaces invalid UTF-8 in the path instead of throwing.
        const auto text = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        state_.log("🚀 Emitting download-complete event: " + text);
        state_.emit("download-complete", text);
    }

    // Reports the failure; a partial or rejected file never stays behind.
    void fail(const std::string& text) {
        if (fd_ >= 0) ::close(std::exchange(fd_, -1));
        if (created_) ::unlink(target_.c_str());
        state_.emit("download-error", text);
    }

    // In runDownload, state_ and `shared` are the same state; only `shared` is written, and only
    // under its mutex.
    const UpdateService::State& state_;
    std::string url_;
    std::string target_;
    HttpRequest request_;
    std::string statusLine_;
    std::string failure_;
    bool started_ = false;
    bool created_ = false;
    bool excess_ = false;
    int fd_ = -1;
    // Stays 0 until beginBody reads the announced length.
    curl_off_t total_ = 0;
    curl_off_t downloaded_ = 0;
    std::chrono::steady_clock::time_point start_;
    // Empty until the first emission, so the first written chunk always emits.
    std::optional<std::chrono::steady_clock::time_point> lastEmit_;
};

} // namespace

// The target path is computed and logged before the checks, so a refused request still logs it.
void runDownload(std::shared_ptr<UpdateService::State> state, std::string url) {
    const auto target = (std::filesystem::path(targetFolder(state->config)) /
                         downloadFileName(state->config.appName)).string();
    state->log("🔴 DownloadUpdateWithProgress called with URL: " + url);
    state->log("📁 Temp file will be: " + target);

    // The announcement is copied under the mutex, so the checks below compare against one
    // consistent snapshot.
    Announcement announced;
    {
        std::lock_guard lock(state->mutex);
        announced = state->announced;
    }
    // Accepts only https, and only the exact address of the current announcement; an empty
    // announced address refuses every request.
    if (url.rfind("https://", 0) != 0) {
        state->emit("download-error", "Refused: only https addresses are downloaded");
        return;
    }
    if (announced.url.empty() || url != announced.url) {
        state->emit("download-error", "Refused: the address is not the announced update");
        return;
    }
    // Exceptions, for example HttpRequest failing to create a handle, become download-error events
    // carrying the exception's text.
    try {
        DownloadTask task(*state, url, target);
        task.run(state->signedUpdate(announced), *state);
    } catch (const std::exception& error) {
        state->log(std::string("❌ HTTP GET error: ") + error.what());
        state->emit("download-error", error.what());
    }
}

} // namespace kelvora::update
