/*
 * Checks the cipher against a fixed answer, by round trips and with spoiled input, then follows
 * the life of the stored salt. The salt tests share one storage entry, the one cipher_salt uses,
 * so they delete or restore it themselves instead of relying on a fresh state. Where the salt is
 * held depends on service_expected: in the credential store when there is one, otherwise in a
 * protected file.
 */
#include <qm_secure_storage/secret_cipher.hpp>

#include <os/credential_store.hpp>
#include <qm_common/digest.hpp>
#include <qm_obfuscator/base91.hpp>
#include <qm_secure_storage/secure_storage.hpp>

#include "storage_fixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace qm_secure_storage;
using storage_test::service_expected;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Made with an independent PBKDF2 and AES-GCM, nonce bytes 100 .. 111.
TEST(SecretCipher, known_answer) {
    // A round trip would still pass if both directions changed alike. This fixed text fails when
    // the key derivation, the iteration count, the tag's place or the base91 form changes.
    EXPECT_EQ(decrypt_secret("AbCdEf123456", "n}wy/[KCng!7b]iivaE>te8@Dj@|{lYf*och8$!C", "PPv<m/06@S[#4^N",
                             "token key \xE2\x9C\x93")
                  .value(),
              "access-token-xyz");
}

TEST(SecretCipher, round_trip_with_a_fresh_nonce_each_time) {
    auto first = encrypt_secret("salt", "key", "the access token").value();
    auto second = encrypt_secret("salt", "key", "the access token").value();
    // Same salt, key and text, so only the random nonce can make the two results differ.
    EXPECT_NE(first.nonce, second.nonce);
    EXPECT_NE(first.cipher_text, second.cipher_text);
    EXPECT_EQ(qm_obfuscator::decode_base91(first.nonce).size(), 12U);
    // The text is 16 bytes long and the tag adds 16.
    EXPECT_EQ(qm_obfuscator::decode_base91(first.cipher_text).size(), 16U + 16U);
    EXPECT_EQ(decrypt_secret("salt", first.cipher_text, first.nonce, "key").value(), "the access token");
    EXPECT_EQ(decrypt_secret("salt", second.cipher_text, second.nonce, "key").value(), "the access token");
}

TEST(SecretCipher, wrong_inputs_fail_without_garbage) {
    const auto sealed = encrypt_secret("salt", "key", "the access token").value();
    std::string flipped = qm_obfuscator::decode_base91(sealed.cipher_text);
    // Byte 3 lies in the encrypted body, before the tag at offset 16.
    flipped[3] ^= 1;
    // Cuts are made on the decoded bytes and encoded again, so each case has an exact byte length.
    const std::string cipher_bytes = qm_obfuscator::decode_base91(sealed.cipher_text);
    const std::string nonce_bytes = qm_obfuscator::decode_base91(sealed.nonce);
    struct Case {
        const char* name;
        std::string salt, cipher_text, nonce, key;
    };
    // The cases stop at different checks. Cut by one, 31 bytes remain and are split into a body of
    // 15 and a shifted tag that cannot match; 15 bytes fail the length check; nonces of 11, 13 and
    // 0 bytes fail before the cipher text is looked at.
    const Case cases[] = {
        {"wrong key", "salt", sealed.cipher_text, sealed.nonce, "other key"},
        {"wrong salt", "SALT", sealed.cipher_text, sealed.nonce, "key"},
        {"flipped byte", "salt", qm_obfuscator::encode_base91(flipped), sealed.nonce, "key"},
        {"cut by one byte", "salt", qm_obfuscator::encode_base91(cipher_bytes.substr(0, cipher_bytes.size() - 1)),
         sealed.nonce, "key"},
        {"shorter than a tag", "salt", qm_obfuscator::encode_base91(cipher_bytes.substr(0, 15)), sealed.nonce, "key"},
        {"nonce of 11 bytes", "salt", sealed.cipher_text, qm_obfuscator::encode_base91(nonce_bytes.substr(0, 11)),
         "key"},
        {"nonce of 13 bytes", "salt", sealed.cipher_text, qm_obfuscator::encode_base91(nonce_bytes + "x"), "key"},
        {"empty texts", "salt", "", "", "key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = decrypt_secret(c.salt, c.cipher_text, c.nonce, c.key);
        ASSERT_TRUE(opened.is_error());
        // The prefix shows that the failure came through decryption_failure; the reason after it
        // differs from case to case.
        EXPECT_THAT(opened.error().text(), HasSubstr("qm_secure_storage::secure_storage::decrypt_secret|>|"
                                                     "Decryption failed. Error: "));
    }
}

TEST(SecretCipher, salt_is_created_once_and_kept) {
    const SecureStorageHandle handle = secure_storage_handle("secret_cipher_service");
    (void)delete_secret(handle, "SALT");
    // With the entry deleted, this call has to draw a salt; the next one must find it in storage.
    const std::string salt = cipher_salt().value();
    EXPECT_THAT(salt, MatchesRegex("[A-Za-z0-9]{12}"));
    EXPECT_EQ(cipher_salt().value(), salt);
    EXPECT_EQ(read_secret(handle, "SALT").value(), salt);
}

TEST(SecretCipher, unreadable_salt_is_an_error_and_stays) {
    const SecureStorageHandle handle = secure_storage_handle("secret_cipher_service");
    const std::string salt = cipher_salt().value();
    // The file is named by the digest of service and key joined without a separator.
    const fs::path file = storage_test::ces_folder() / qm_common::sha3_base64_digest("secret_cipher_serviceSALT");
    const os::CredentialAddress credential{
        handle.user + "." + qm_common::sha3_base64_digest("secret_cipher_serviceSALT"), handle.user};
    // Spoil the stored form: a marker to a foreign file in the store, or a damaged protected file.
    if (service_expected()) {
        // The path is not the entry's own file, so read_secret refuses the marker with an error
        // other than kNoEntry.
        ASSERT_TRUE(os::write_credential(credential, "QM_PATH:/elsewhere").has_value());
    } else {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "damaged";
    }

    EXPECT_TRUE(cipher_salt().is_error());
    if (service_expected()) {
        EXPECT_EQ(os::read_credential(credential).value(), "QM_PATH:/elsewhere");
    } else {
        // Seven bytes is the length of "damaged": the file was not overwritten with a new salt.
        EXPECT_EQ(fs::file_size(file), 7U);
    }

    (void)os::delete_credential(credential);
    // Whichever form held the salt is now gone, which makes the entry a missing one; removing a
    // file that is not there is no error.
    fs::remove(file);
    EXPECT_NE(cipher_salt().value(), salt);  // only a missing salt is drawn again
}

TEST(SecretCipher, salt_that_cannot_be_stored_is_an_error) {
    if (service_expected())
        GTEST_SKIP() << "the store takes a salt; only the protected file can be made to fail";
    (void)delete_secret(secure_storage_handle("secret_cipher_service"), "SALT");
    // Data protection keeps its key below the local application-data folder: make that impossible.
    const fs::path broken = storage_test::Environment::root / "broken";
    fs::create_directories(broken);
    // A plain file under this name keeps a folder from being made there, so protecting the salt
    // fails.
    std::ofstream(broken / "user_data_protection") << "a file where the key folder belongs";
    // The fixture has set the variable, so the pointer is not null. The value is put back right
    // after the call, before any assertion can leave the test.
    const std::string saved = std::getenv("LOCALAPPDATA");
    ::setenv("LOCALAPPDATA", broken.c_str(), 1);
    auto salt = cipher_salt();
    ::setenv("LOCALAPPDATA", saved.c_str(), 1);
    ASSERT_TRUE(salt.is_error());
    EXPECT_THAT(salt.error().text(), HasSubstr(" F qm_secure_storage::secure_storage::new|>|Cannot securely save "
                                               "encryption data!"));
    // The failed save must leave no entry behind, or later calls would find an unreadable salt
    // instead of drawing one.
    EXPECT_EQ(read_secret(secure_storage_handle("secret_cipher_service"), "SALT").error().code(), kNoEntry);
}

}  // namespace
