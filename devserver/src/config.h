// Command-line settings of the devserver.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct Config {
    std::string address = "127.0.0.1";
    unsigned short port = 8787;
    std::filesystem::path data_dir;
    std::filesystem::path client_dir;
    std::string seed;                    // "" or "demo"
    bool reset = false;
    bool dev_hooks = false;
    std::set<std::string> allowed_origins;
    // The demo accounts' password: a setting with a documented default, never a literal elsewhere.
    std::string demo_password = "Demo#2026pass";
    std::string public_url;              // origin put into e-mailed links; default http://localhost:<port>
    std::size_t max_body = 1 << 20;
    // Largest uploaded file (the client's limit too) and largest upload request (several files).
    std::size_t max_file_size = 104'857'600;
    std::size_t max_upload = std::size_t{320} << 20;
    unsigned threads = 4;
    std::chrono::milliseconds ping_interval{25000};
    std::chrono::milliseconds ping_timeout{20000};
    std::size_t max_payload = 1'000'000;
    long session_days = 30;
    bool quiet = false;                  // no per-request log lines
    bool exit_with_stdin = false;        // stop when standard input closes (a test runner that dies takes us along)
    // The media service of calls: its address for clients, and the key pair both sides share. The secret
    // is a setting with a development default (KELVORA_MEDIA_API_SECRET overrides it without a flag).
    std::string media_url = "ws://127.0.0.1:7880";
    std::string media_api_key = "devkey";
    std::string media_api_secret = "kelvora-dev-media-secret-change-me";
    long media_idle_seconds = 600;       // a recording with no open microphone this long stops itself
    long call_link_seconds = 3600;       // how long a guest link of a call stays valid
};

// Parses argv; on a bad flag answers the error text (and leaves config partially filled).
std::optional<std::string> parse_flags(int argc, char** argv, Config& config);
std::string usage();
std::filesystem::path default_data_dir();
// Origins that get CORS with credentials: the configured ones, the desktop page, the client dev server, our own.
std::set<std::string> trusted_origins(const Config& config);
