// The code exchange of the Google stand-in, as the sign-in route uses it.
#pragma once

#include <string>

#include "api/services.h"

namespace api {

// What the client sends with the code when it started the authorization itself (the desktop
// window's browser flow); both empty for the pop-up flow.
struct GoogleExchange {
    std::string code;
    std::string code_verifier;
    std::string redirect_uri;
};

// Redeems a code once and answers the e-mail address it was issued for. A code issued for a
// redirect address needs that same address; one issued with a PKCE challenge needs the verifier
// whose S256 hash is the challenge. Any failure burns the code and throws ApiError.
std::string redeem_google_code(Services& s, const GoogleExchange& exchange);

// The unpadded base64url SHA-256 of a PKCE verifier.
std::string pkce_s256(const std::string& verifier);

// Whether `uri` is a loopback redirect a native app may ask for: http on 127.0.0.1 or [::1]
// with an explicit port, a path, and nothing else.
bool loopback_redirect_allowed(const std::string& uri);

}  // namespace api
