// libFuzzer entry: any request body goes through the JSON body reader and the
// field readers the routes use; a client mistake must surface as ApiError with
// a 4xx status, nothing else.
#include "http/body.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        auto body = http::parse_object_text(text, /*allow_empty=*/size % 2 == 0);
        for (const char* field : {"email", "password", "code", "verificationToken", "reason", "t"}) {
            try {
                auto value = http::require_string(body, field, 256);
                http::looks_like_email(value);
                http::parse_id_text(value);
            } catch (const http::ApiError& e) {
                if (e.status < 400 || e.status >= 500) std::abort();
            }
            try {
                http::optional_string(body, field, 64);
            } catch (const http::ApiError& e) {
                if (e.status < 400 || e.status >= 500) std::abort();
            }
            if (body.contains(field)) http::parse_id(body[field]);
        }
        // What we answer must always be serialisable.
        http::dump(body);
    } catch (const http::ApiError& e) {
        if (e.status < 400 || e.status >= 500) std::abort();
    }
    return 0;
}
