/*
 * Turns the command line into a Config and derives from it the origins allowed credentialed
 * cross-origin requests. parse_flags takes the media secret from the environment, then walks argv
 * once, range-checking each numeric flag with parse_number, and fills the data directory from
 * default_data_dir only when the whole parse succeeds. An error, and also --help, comes back as
 * the text to print, leaving the config partly filled. trusted_origins reads the final port, so it
 * must run after parse_flags.
 */
#include "config.h"

#include <charconv>
#include <cstdlib>

namespace {

// Takes the number only if from_chars consumed the whole text and it lies within [min, max]:
// "8080" passes for a port, while "8080x", " 80", "+80" and "70000" fail.
bool parse_number(const std::string& text, long min, long max, long& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= min && out <= max;
}

}  // namespace

std::filesystem::path default_data_dir() {
    // XDG_DATA_HOME first, then HOME, each only when set and non-empty; with neither, a relative
    // directory under the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "kelvora-devserver";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "kelvora-devserver";
    return "kelvora-devserver-data";
}

std::string usage() {
    return "usage: kelvora-devserver [--port N] [--address A] [--data-dir DIR] [--client-dir DIR]\n"
           "                         [--seed demo] [--reset] [--dev-hooks] [--allowed-origin ORIGIN]...\n"
           "                         [--demo-password P] [--public-url URL] [--max-body BYTES] [--max-upload BYTES]\n"
           "                         [--max-file-size BYTES]\n"
           "                         [--threads N]\n"
           "                         [--ping-interval MS] [--ping-timeout MS] [--max-payload BYTES] [--quiet]\n"
           "                         [--exit-with-stdin]\n"
           "                         [--media-url WS_URL] [--media-api-key KEY] [--media-api-secret SECRET]\n"
           "                         [--media-idle-seconds N] [--call-link-seconds N]\n";
}

std::optional<std::string> parse_flags(int argc, char** argv, Config& c) {
    // The environment first, so a flag still wins.
    if (const char* secret = std::getenv("KELVORA_MEDIA_API_SECRET"); secret && *secret) c.media_api_secret = secret;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        // Consumes the next argument by advancing i, so the loop does not read it again as a flag.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        long n = 0;
        // Valueless flags are matched first; every other word, known or not, then takes the next
        // argument, so "--bogus x" consumes x before being reported unknown, while a lone trailing
        // "--bogus" is reported as missing its value.
        if (flag == "--reset") c.reset = true;
        else if (flag == "--dev-hooks") c.dev_hooks = true;
        else if (flag == "--quiet") c.quiet = true;
        else if (flag == "--exit-with-stdin") c.exit_with_stdin = true;
        else if (flag == "--help" || flag == "-h") return usage();
        else if (!value(v)) return "missing value for " + flag + "\n" + usage();
        else if (flag == "--port") {
            if (!parse_number(v, 0, 65535, n)) return "bad --port " + v;
            c.port = static_cast<unsigned short>(n);
        } else if (flag == "--address") c.address = v;
        else if (flag == "--data-dir") c.data_dir = v;
        else if (flag == "--client-dir") c.client_dir = v;
        else if (flag == "--seed") {
            if (v != "demo") return "unknown --seed " + v + " (known: demo)";
            c.seed = v;
        } else if (flag == "--allowed-origin") c.allowed_origins.insert(v);
        else if (flag == "--demo-password") c.demo_password = v;
        else if (flag == "--public-url") c.public_url = v;
        else if (flag == "--max-body") {
            if (!parse_number(v, 1024, 1L << 30, n)) return "bad --max-body " + v;
            c.max_body = static_cast<std::size_t>(n);
        } else if (flag == "--max-upload") {
            if (!parse_number(v, 1024, 1L << 32, n)) return "bad --max-upload " + v;
            c.max_upload = static_cast<std::size_t>(n);
        } else if (flag == "--max-file-size") {
            if (!parse_number(v, 1, 1L << 32, n)) return "bad --max-file-size " + v;
            c.max_file_size = static_cast<std::size_t>(n);
        } else if (flag == "--threads") {
            if (!parse_number(v, 1, 64, n)) return "bad --threads " + v;
            c.threads = static_cast<unsigned>(n);
        } else if (flag == "--ping-interval") {
            if (!parse_number(v, 10, 3600000, n)) return "bad --ping-interval " + v;
            c.ping_interval = std::chrono::milliseconds(n);
        } else if (flag == "--ping-timeout") {
            if (!parse_number(v, 10, 3600000, n)) return "bad --ping-timeout " + v;
            c.ping_timeout = std::chrono::milliseconds(n);
        } else if (flag == "--max-payload") {
            if (!parse_number(v, 1024, 100L << 20, n)) return "bad --max-payload " + v;
            c.max_payload = static_cast<std::size_t>(n);
        } else if (flag == "--media-url") c.media_url = v;
        else if (flag == "--media-api-key") c.media_api_key = v;
        else if (flag == "--media-api-secret") c.media_api_secret = v;
        else if (flag == "--media-idle-seconds") {
            if (!parse_number(v, 1, 86400, n)) return "bad --media-idle-seconds " + v;
            c.media_idle_seconds = n;
        } else if (flag == "--call-link-seconds") {
            if (!parse_number(v, 1, 7 * 86400, n)) return "bad --call-link-seconds " + v;
            c.call_link_seconds = n;
        } else return "unknown flag " + flag + "\n" + usage();
    }
    // Reached only when every flag parsed, so an error return leaves data_dir as given or empty.
    if (c.data_dir.empty()) c.data_dir = default_data_dir();
    return std::nullopt;
}

std::set<std::string> trusted_origins(const Config& c) {
    std::set<std::string> origins = c.allowed_origins;
    auto port = std::to_string(c.port);
    origins.insert("http://kelvora.localhost:34115");  // the desktop host's page
    origins.insert("http://localhost:5173");           // the client's dev server
    origins.insert("http://localhost:" + port);
    origins.insert("http://127.0.0.1:" + port);
    return origins;
}
