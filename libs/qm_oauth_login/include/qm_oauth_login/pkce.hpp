#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qm_oauth_login::oauth {

// `length` characters drawn uniformly from A-Z, a-z and 0-9 by the cryptographic generator.
std::string random_alphanumeric(std::size_t length);

// base64url without padding of SHA-256 of the verifier's bytes (PKCE method S256): 43 characters.
std::string s256_code_challenge(std::string_view verifier);

struct Pkce {
    std::string verifier;   // 128 characters
    std::string challenge;  // its S256 challenge
};
Pkce make_pkce();

// The authorization request of one attempt; every value is percent-encoded into the URL.
struct AuthorizationRequest {
    std::string client_id;
    std::string redirect_uri;
    std::string scope;
    std::string code_challenge;
    std::string nonce;
    std::string state;
};

// endpoint?response_type=code&client_id=..&redirect_uri=..&scope=..&code_challenge=..
// &code_challenge_method=S256&nonce=..&state=.. (the state last).
std::string authorization_url(std::string_view endpoint, const AuthorizationRequest& request);

}  // namespace qm_oauth_login::oauth
