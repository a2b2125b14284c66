/*
 * Makes the random and hashed values of an authorization code login with PKCE and builds the URL
 * that starts it. Only the challenge goes into the URL; the verifier is kept for the token
 * request, where the server hashes it and compares. Drawing random text has no error result: the
 * process ends when OpenSSL gives no random bytes.
 */
#include <qm_oauth_login/pkce.hpp>

#include <qm_common/base64.hpp>
#include <qm_string_utils/string_utils.hpp>

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <cstdlib>

namespace qm_oauth_login::oauth {

namespace {

constexpr std::string_view kAlphanumeric = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kVerifierLength = 128;

}  // namespace

std::string random_alphanumeric(std::size_t length) {
    // Bytes of 248 and above are dropped so that every character is equally likely (248 = 4 * 62).
    constexpr unsigned kLimit = 4 * kAlphanumeric.size();
    std::string text;
    text.reserve(length);
    std::array<unsigned char, 64> bytes{};
    while (text.size() < length) {
        if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
            std::abort();  // no secure randomness: nothing safe can go on
        // Byte 130 gives 130 % 62 = 6, the letter G, while byte 250 is skipped. Skipped bytes are
        // made up for by another draw of the outer loop.
        for (const unsigned char byte : bytes) {
            if (byte < kLimit && text.size() < length)
                text += kAlphanumeric[byte % kAlphanumeric.size()];
        }
    }
    return text;
}

// Hashes the verifier's text as it stands; the 32 digest bytes become 43 characters. Padding or
// the standard alphabet would no longer match the server's own result.
std::string s256_code_challenge(std::string_view verifier) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest.data());
    return qm_common::base64_encode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()),
                                    qm_common::Base64Alphabet::UrlSafe, qm_common::Base64Padding::Unpadded);
}

Pkce make_pkce() {
    Pkce pkce;
    pkce.verifier = random_alphanumeric(kVerifierLength);
    pkce.challenge = s256_code_challenge(pkce.verifier);
    return pkce;
}

// The endpoint must not carry a query of its own, because "?" is appended unchecked. The values
// are encoded so that a blank or "&" in the scope cannot break the query.
std::string authorization_url(std::string_view endpoint, const AuthorizationRequest& request) {
    std::string url(endpoint);
    url += "?response_type=code&client_id=" + qm_string_utils::percent_encode(request.client_id);
    url += "&redirect_uri=" + qm_string_utils::percent_encode(request.redirect_uri);
    url += "&scope=" + qm_string_utils::percent_encode(request.scope);
    url += "&code_challenge=" + qm_string_utils::percent_encode(request.code_challenge);
    url += "&code_challenge_method=S256";
    url += "&nonce=" + qm_string_utils::percent_encode(request.nonce);
    url += "&state=" + qm_string_utils::percent_encode(request.state);
    return url;
}

}  // namespace qm_oauth_login::oauth
