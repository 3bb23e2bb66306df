/*
 * Turns the configured media address into an HTTP origin and makes one blocking JSON POST to the
 * media service per call. call gets host and port through api_origin, signs a five-minute token
 * with access_claims and sign_jwt, sends the request on a fresh connection and reads one response.
 * Failures come back in Answer instead of as exceptions and are logged, whether the origin is not
 * http, the request times out or the status is not 200.
 */
#include "api/media_api.h"

#include "api/media_tokens.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <iostream>

namespace api::media {

namespace beast = boost::beast;
namespace bhttp = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

std::optional<std::string> api_origin(const std::string& media_url) {
    for (auto [from, to] : {std::pair{"ws://", "http://"}, {"http://", "http://"}, {"wss://", "https://"}, {"https://", "https://"}})
        if (media_url.rfind(from, 0) == 0) {
            auto rest = media_url.substr(std::char_traits<char>::length(from));
            return std::string(to) + rest.substr(0, rest.find('/'));
        }
    return std::nullopt;
}

Answer call(const Config& config, const std::string& service, const std::string& method, const nlohmann::json& body,
            const std::string& room, bool record) {
    Answer answer;
    auto origin = api_origin(config.media_url);
    // Only plain HTTP on this machine: the development media service runs beside us.
    if (!origin || origin->rfind("http://", 0) != 0) {
        answer.error = "media address is not a local ws:// address: " + config.media_url;
        return answer;
    }
    auto hostport = origin->substr(7);
    // Splits at the last colon: "localhost:7880" gives host localhost and port 7880, while a bare
    // "localhost" falls back to port 80.
    auto colon = hostport.rfind(':');
    std::string host = colon == std::string::npos ? hostport : hostport.substr(0, colon);
    std::string port = colon == std::string::npos ? "80" : hostport.substr(colon + 1);

    // A recording call gets only the recording grant and every other call only the admin grant,
    // both scoped to room.
    Grant grant{.room = room, .room_admin = !record, .room_record = record};
    auto token = sign_jwt(access_claims(config.media_api_key, "", "", grant, std::chrono::minutes(5)), config.media_api_secret);
    try {
        net::io_context ioc;
        beast::tcp_stream stream(ioc);
        stream.expires_after(std::chrono::seconds(5));
        tcp::resolver resolver(ioc);
        stream.connect(resolver.resolve(host, port));
        bhttp::request<bhttp::string_body> req{bhttp::verb::post, "/twirp/" + service + "/" + method, 11};
        req.set(bhttp::field::host, hostport);
        req.set(bhttp::field::authorization, "Bearer " + token);
        req.set(bhttp::field::content_type, "application/json");
        req.body() = body.dump();
        req.prepare_payload();
        bhttp::write(stream, req);
        beast::flat_buffer buffer;
        bhttp::response_parser<bhttp::string_body> parser;
        // A body over 1 MiB makes the read throw, and the catch below turns that into the error
        // text.
        parser.body_limit(1 << 20);
        bhttp::read(stream, buffer, parser);
        auto& res = parser.get();
        answer.body = nlohmann::json::parse(res.body(), nullptr, false);
        // A body that is not JSON is stored as null instead.
        if (answer.body.is_discarded()) answer.body = nullptr;
        answer.ok = res.result_int() == 200;
        if (!answer.ok) answer.error = "HTTP " + std::to_string(res.result_int()) + " " + res.body().substr(0, 300);
        beast::error_code ec;
        stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    } catch (const std::exception& e) {
        answer.error = e.what();
    }
    if (!answer.ok) std::cerr << "WARN media " << service << "/" << method << ": " << answer.error << '\n';
    return answer;
}

}  // namespace api::media
