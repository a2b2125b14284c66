/*
 * Checks the life of a stored token record: saving it as separate entries in secure storage,
 * loading it back, opening the encrypted access token, reading user claims and clearing the
 * entries. signed_in builds the record that the tests share, and handle_ names the storage they
 * all write to, so TearDown clears it after each one. Several tests overwrite or delete a single
 * entry to show how loading and clearing react to a damaged record.
 */
#include <qm_oauth_login/oauth_tokens.hpp>

#include "private_app_data.hpp"

#include <qm_secure_storage/secret_cipher.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace qm_oauth_login::oauth_tokens;
using qm_secure_storage::read_secret;
using qm_secure_storage::save_secret;
using qm_secure_storage::SecureStorageHandle;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::string_view kKeys = "prod:\n  oauthtoken: the token key\n";

class OAuthTokens : public qm_oauth_login::testing::PrivateAppDataTest {
protected:
    // The result is ignored on purpose: some tests end with the entries already cleared or
    // incomplete, and clearing then reports an error.
    void TearDown() override { (void)clear_stored_token(handle_); }

    // A record as the sign-in makes it: the token encrypted under the store's salt and the key of kKeys.
    static OAuthToken signed_in(std::uint64_t expiry) {
        // The salt that goes into the encryption must also go into the record, since opening the
        // token later needs the same salt, key and nonce.
        const std::string salt = qm_secure_storage::cipher_salt().value();
        auto sealed = qm_secure_storage::encrypt_secret(salt, "the token key", "plain-access-token").value();
        // The values follow the member order of OAuthToken, with the inner braces holding token
        // text, expiry and scopes. The claims include a number and a null for the tests of
        // non-string claims.
        return OAuthToken{"Zelvora",
                          {sealed.cipher_text, expiry, {"openid", "email"}},
                          "the token key",
                          sealed.nonce,
                          salt,
                          {{"sub", "user-1"}, {"email", "a@example.test"}, {"age", 7}, {"picture", nullptr}}};
    }

    SecureStorageHandle handle_ = qm_secure_storage::secure_storage_handle("oauth-tokens-test");
};

TEST_F(OAuthTokens, saved_record_loads_back_and_opens) {
    const OAuthToken saved = signed_in(4'000'000'000);
    ASSERT_TRUE(save_oauth_token(saved, handle_).has_value());
    EXPECT_EQ(read_secret(handle_, "oauthtokenexpirationtimestamp").value(), "4000000000");
    // Scopes are written in sorted order, not in the order signed_in lists them; the claims below
    // are sorted by name in the same way.
    EXPECT_EQ(read_secret(handle_, "oauthtokenscopes").value(), R"(["email","openid"])");
    EXPECT_EQ(read_secret(handle_, "oauthtokenuser_info").value(),
              R"({"age":7,"email":"a@example.test","picture":null,"sub":"user-1"})");

    OAuthToken loaded = load_oauth_token("prod", kKeys, handle_, "label").value();
    // The label comes from the argument of the load, not from the record that was saved.
    EXPECT_EQ(loaded.app_label, "label");
    EXPECT_EQ(loaded.access_token.token, saved.access_token.token);
    EXPECT_EQ(loaded.access_token.expiration_timestamp, 4'000'000'000U);
    EXPECT_EQ(loaded.access_token.scopes, saved.access_token.scopes);
    EXPECT_EQ(loaded.enc_key, "the token key");
    EXPECT_EQ(loaded.at_nonce, saved.at_nonce);
    EXPECT_EQ(loaded.cipher, saved.cipher);
    EXPECT_EQ(loaded.user_info, saved.user_info);
    EXPECT_EQ(access_token_value(loaded).value(), "plain-access-token");
}

// Digits with an optional plus are accepted and leading zeros are ignored. 18446744073709551615 is
// the largest 64-bit value; one more must fail rather than wrap to 0.
TEST_F(OAuthTokens, stored_expiry_must_be_an_unsigned_decimal) {
    ASSERT_TRUE(save_oauth_token(signed_in(1), handle_).has_value());
    struct Case {
        std::string stored;
        bool loads;
        std::uint64_t value;
    };
    const Case cases[] = {
        {"+42", true, 42}, {"18446744073709551615", true, 18446744073709551615ULL},
        {"007", true, 7},  {"18446744073709551616", false, 0},
        {"-5", false, 0},  {"", false, 0},
        {"+", false, 0},   {"1e3", false, 0},
        {" 5", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Only the expiry entry is replaced, so a failed load can be traced to this value alone.
        ASSERT_TRUE(save_secret(handle_, "oauthtokenexpirationtimestamp", c.stored).has_value());
        auto loaded = load_oauth_token("prod", kKeys, handle_, "label");
        ASSERT_EQ(loaded.has_value(), c.loads);
        if (c.loads) {
            EXPECT_EQ(loaded.value().access_token.expiration_timestamp, c.value);
        }
    }
}

// The encryption key comes from the prod section of the keys YAML, so a complete stored record
// still fails to load when that text is missing.
TEST_F(OAuthTokens, load_fails_without_key_or_with_a_bad_entry) {
    ASSERT_TRUE(save_oauth_token(signed_in(1), handle_).has_value());
    struct Case {
        const char* name;
        std::string keys;
        std::string entry;  // overwritten before the load, when not empty
        std::string value;
        std::string error;  // a part of the error text
    };
    const Case cases[] = {
        {"no key member", "prod:\n  other: x\n", "", "", "No OAuth Encryption Key in KEYS YAML file"},
        {"other environment", "dev:\n  oauthtoken: k\n", "", "", "No OAuth Encryption Key in KEYS YAML file"},
        {"key is a mapping", "prod:\n  oauthtoken: {a: b}\n", "", "", "No OAuth Encryption Key in KEYS YAML file"},
        {"keys not YAML", "prod: [", "", "", ""},
        {"scopes not a list", std::string(kKeys), "oauthtokenscopes", "{}", ""},
        {"user info not JSON", std::string(kKeys), "oauthtokenuser_info", "{", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved again for each case because an earlier one may have left a damaged entry behind.
        ASSERT_TRUE(save_oauth_token(signed_in(1), handle_).has_value());
        if (!c.entry.empty()) {
            ASSERT_TRUE(save_secret(handle_, c.entry, c.value).has_value());
        }
        auto loaded = load_oauth_token("prod", c.keys, handle_, "label");
        ASSERT_TRUE(loaded.is_error());
        EXPECT_THAT(loaded.error().text(), HasSubstr(c.error));
    }
    ASSERT_TRUE(clear_stored_token(handle_).has_value());
    EXPECT_EQ(load_oauth_token("prod", kKeys, handle_, "label").error().text(),
              "No matching entry found in secure storage");
}

TEST_F(OAuthTokens, plain_tokens_pass_and_wrong_keys_fail) {
    OAuthToken token = signed_in(1);
    EXPECT_EQ(access_token_value(token).value(), "plain-access-token");
    token.enc_key = "another key";
    EXPECT_THAT(access_token_value(token).error().text(), HasSubstr("Decryption failed. Error: "));
    // "RAW" marks a token that is not encrypted. The stored text comes back unchanged, here the
    // cipher text itself, even though the key is still the wrong one.
    token.at_nonce = "RAW";
    EXPECT_EQ(access_token_value(token).value(), token.access_token.token);
}

TEST_F(OAuthTokens, claims_only_while_valid_and_only_strings) {
    const std::uint64_t now = 1'800'000'000;
    OAuthToken token = signed_in(now);
    struct Case {
        const char* claim;
        std::uint64_t at;
        std::string value;
    };
    // The expiry second itself still counts as valid: at now the claim is returned, at now + 1 it
    // is empty. A number, a null and a missing claim all give an empty string, so a caller cannot
    // tell them apart.
    const Case cases[] = {
        {"sub", now, "user-1"}, {"sub", now - 1, "user-1"}, {"sub", now + 1, ""}, {"email", now, "a@example.test"},
        {"age", now, ""},       {"picture", now, ""},       {"name", now, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.claim) + " at " + std::to_string(c.at));
        EXPECT_EQ(user_claim_at(token, c.claim, c.at), c.value);
    }
    // An array that contains the claim's name is not an object with that member, so the answer is
    // empty.
    token.user_info = nlohmann::json::array({"sub"});
    EXPECT_EQ(user_claim_at(token, "sub", now), "");
    // user_claim takes no time and uses the current clock, so the expiries lie far on either side
    // of it: 4000000000 falls in the year 2096, 1 just after the epoch.
    token.access_token.expiration_timestamp = 4'000'000'000;
    token.user_info = {{"sub", "user-1"}};
    EXPECT_EQ(user_claim(token, "sub"), "user-1");
    token.access_token.expiration_timestamp = 1;
    EXPECT_EQ(user_claim(token, "sub"), "");
}

// Missing nonce and user-info entries do not stop the clearing, and the scopes after them are
// still removed. A missing access token does stop it.
TEST_F(OAuthTokens, clearing_skips_missing_side_entries_but_stops_at_the_token) {
    ASSERT_TRUE(save_oauth_token(signed_in(1), handle_).has_value());
    ASSERT_TRUE(qm_secure_storage::delete_secret(handle_, "oauthtokennonce").has_value());
    ASSERT_TRUE(qm_secure_storage::delete_secret(handle_, "oauthtokenuser_info").has_value());
    ASSERT_TRUE(clear_stored_token(handle_).has_value());
    EXPECT_EQ(read_secret(handle_, "oauthtokenscopes").error().code(), qm_secure_storage::kNoEntry);

    ASSERT_TRUE(save_oauth_token(signed_in(1), handle_).has_value());
    ASSERT_TRUE(qm_secure_storage::delete_secret(handle_, "oauthtokenaccesstoken").has_value());
    // What remains shows the order: the nonce is deleted before the token is tried, while scopes
    // and expiry come after it and stay when the token is missing.
    EXPECT_EQ(clear_stored_token(handle_).error().code(), qm_secure_storage::kNoEntry);
    EXPECT_TRUE(read_secret(handle_, "oauthtokenscopes").has_value());
    EXPECT_TRUE(read_secret(handle_, "oauthtokenexpirationtimestamp").has_value());
    EXPECT_EQ(read_secret(handle_, "oauthtokennonce").error().code(), qm_secure_storage::kNoEntry);
}

// The byte 0xFF never occurs in valid UTF-8, so the claims cannot be turned into JSON. The save
// must then fail as a whole, with no nonce entry left in storage.
TEST_F(OAuthTokens, failed_save_leaves_no_partial_record) {
    OAuthToken token = signed_in(1);
    token.user_info = {{"name", "\xFF broken"}};  // cannot be written as JSON text
    ASSERT_TRUE(save_oauth_token(token, handle_).is_error());
    EXPECT_EQ(read_secret(handle_, "oauthtokennonce").error().code(), qm_secure_storage::kNoEntry);
}

// The token text, key, nonce and cipher are replaced by fixed labels, while expiry, scopes and the
// user's claims appear in full, so the text still contains personal data such as the email.
TEST_F(OAuthTokens, debug_text_masks_every_secret) {
    const OAuthToken token = signed_in(99);
    const std::string text = debug_text(token);
    EXPECT_EQ(text,
              "OAuthToken { access_token: OAuthAccessToken { token: \"***Access Token***\", expiration_timestamp: 99, "
              "scopes: {\"email\", \"openid\"} }, enc_key: \"***Key***\", at_nonce: \"***AT Nonce***\", cipher: "
              "\"***Cipher***\", user_info: {\"age\":7,\"email\":\"a@example.test\",\"picture\":null,\"sub\":"
              "\"user-1\"} }");
    // Searches for the real values as well, so a secret that turned up elsewhere in the text would
    // be noticed even if the expected string above were changed.
    for (const std::string& secret : {token.access_token.token, token.enc_key, token.at_nonce, token.cipher}) {
        EXPECT_THAT(text, Not(HasSubstr(secret)));
    }
}

}  // namespace
