/*
 * Exercises secure storage through its public calls, and looks behind them at the credential and
 * the protected file that hold each entry. The same tests run with and without a credential store:
 * service_expected selects which of the two places must hold a value. file_of and credential_of
 * work out those places independently of the library, so a change in how entries are addressed
 * shows up here. The tests share one folder for the whole run, so they use separate service names
 * and remove what they save.
 */
#include <qm_secure_storage/secure_storage.hpp>

#include <os/credential_store.hpp>
#include <os/user_name.hpp>
#include <qm_common/digest.hpp>

#include "storage_fixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace qm_secure_storage;
using storage_test::ces_folder;
using storage_test::mode_of;
using storage_test::service_expected;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Rebuilds the path the library uses: the digest of service and key, with nothing between them, as
// the file name in the protected folder.
fs::path file_of(const SecureStorageHandle& handle, const std::string& key) {
    return ces_folder() / qm_common::sha3_base64_digest(handle.service + key);
}

// The target is the user name, a dot and the same digest that names the file; the user name is
// also the account.
os::CredentialAddress credential_of(const SecureStorageHandle& handle, const std::string& key) {
    return {handle.user + "." + qm_common::sha3_base64_digest(handle.service + key), handle.user};
}

// Code and text are both pinned because they come from different places: reading may get the error
// from the file layer, while delete_secret builds its own when no file was there.
void expect_no_entry(const base::Error& error) {
    EXPECT_EQ(error.code(), kNoEntry);
    EXPECT_EQ(error.text(), "No matching entry found in secure storage");
}

TEST(SecureStorage, handle_holds_the_service_and_the_login_name) {
    SecureStorageHandle handle = secure_storage_handle("zelvora-desktop-free");
    EXPECT_EQ(handle.service, "zelvora-desktop-free");
    // The handle keeps at most 256 characters of the login name, so the two are equal for names up
    // to that length.
    EXPECT_EQ(handle.user, os::user_name().value_or("Unknown"));
}

TEST(SecureStorage, values_round_trip_in_the_store_or_the_protected_file) {
    struct Case {
        const char* name;
        std::string value;
        bool fits_the_store;
    };
    // Each of these characters takes two bytes in UTF-8 but one UTF-16 unit, so 2560 bytes make
    // 1280 units. The pair of cases around 1280 shows that the store's limit counts units and not
    // UTF-8 bytes.
    std::string two_byte_1280;
    for (int i = 0; i < 1280; ++i)
        two_byte_1280 += "\xC3\xA9";
    const Case cases[] = {
        {"short", "a value", true},
        {"empty", "", true},
        {"1280 units", two_byte_1280, true},
        {"1281 units", two_byte_1280 + "x", false},
        {"a long token", std::string(9000, 't'), false},
        // The store keeps C strings: it would keep "before" alone.
        {"a NUL inside", std::string("before\0after", 12), false},
    };
    const SecureStorageHandle handle = secure_storage_handle("round-trip-service");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(save_secret(handle, "key", c.value).has_value());
        EXPECT_EQ(read_secret(handle, "key").value(), c.value);

        // Without a store every value goes to the file; with one, only the values it cannot take.
        const bool in_file = !service_expected() || !c.fits_the_store;
        EXPECT_EQ(fs::exists(file_of(handle, "key")), in_file);
        if (in_file) {
            EXPECT_EQ(mode_of(file_of(handle, "key")), 0600U);
            EXPECT_EQ(mode_of(ces_folder()), 0700U);
            std::ifstream stream(file_of(handle, "key"), std::ios::binary);
            std::string content((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
            // The start of the value must not appear in the file in the clear. An empty value is
            // the exception, since searching for an empty string finds it at position 0.
            EXPECT_EQ(content.find(c.value.substr(0, 40)), c.value.empty() ? 0 : std::string::npos);
        }
        auto credential = os::read_credential(credential_of(handle, "key"));
        if (service_expected()) {
            // A value that does not fit leaves a marker in the store: the prefix followed by the
            // path of the entry's own file.
            EXPECT_EQ(credential.value(), c.fits_the_store ? c.value : "QM_PATH:" + file_of(handle, "key").string());
        } else {
            EXPECT_EQ(credential.error().code(), os::kCredentialStoreUnavailable);
        }

        // Deleting must clear both places, and it also lets the next case start without an entry.
        ASSERT_TRUE(delete_secret(handle, "key").has_value());
        expect_no_entry(read_secret(handle, "key").error());
        EXPECT_FALSE(fs::exists(file_of(handle, "key")));
        if (service_expected()) {
            EXPECT_EQ(os::read_credential(credential_of(handle, "key")).error().code(), os::kCredentialNoEntry);
        }
    }
    // The count covers the whole shared folder, so a file left by a test that ran earlier would
    // fail this check too.
    EXPECT_EQ(std::distance(fs::directory_iterator(ces_folder()), fs::directory_iterator()), 0);  // no temporaries
}

TEST(SecureStorage, shorter_value_replaces_a_file_held_one) {
    const SecureStorageHandle handle = secure_storage_handle("overwrite-service");
    // 3000 units are over the store's limit, so this value is in the file in both modes.
    ASSERT_TRUE(save_secret(handle, "k", std::string(3000, 'L')).has_value());
    ASSERT_TRUE(save_secret(handle, "k", "short").has_value());
    EXPECT_EQ(read_secret(handle, "k").value(), "short");
    // With a store the short value replaces the marker and the old file is removed; without one
    // the same file is written again and stays.
    EXPECT_EQ(fs::exists(file_of(handle, "k")), !service_expected());
    ASSERT_TRUE(delete_secret(handle, "k").has_value());
    expect_no_entry(read_secret(handle, "k").error());
}

TEST(SecureStorage, missing_entries_read_and_delete_as_no_entry) {
    const SecureStorageHandle handle = secure_storage_handle("empty-service");
    expect_no_entry(read_secret(handle, "never stored").error());
    expect_no_entry(delete_secret(handle, "never stored").error());
    // The read error is passed on before any JSON is parsed, so its code survives.
    expect_no_entry(read_secret_json(handle, "never stored").error());
}

TEST(SecureStorage, the_protected_folder_is_touched_only_on_the_fallback_path) {
    const fs::path app_folder = storage_test::Environment::root / "qm_secure_storage";
    // Earlier tests may have made the folder; removing it means that one found below was made by
    // this test.
    fs::remove_all(app_folder);
    const SecureStorageHandle handle = secure_storage_handle("folder-service");
    expect_no_entry(read_secret(handle, "k").error());
    expect_no_entry(delete_secret(handle, "k").error());
    EXPECT_FALSE(fs::exists(app_folder)) << "reading and deleting make no folder";
    if (!service_expected())
        return;

    // With a working store, short values never need the folder, even when it cannot be made.
    std::ofstream(app_folder) << "a file where the folder belongs";
    // Saving to the store also tries to remove an old file, but ignores the outcome, so the
    // blocked folder does not make it fail.
    ASSERT_TRUE(save_secret(handle, "k", "short").has_value());
    EXPECT_EQ(read_secret(handle, "k").value(), "short");
    // Unlike saving, delete_secret passes on a failure to remove the file, so this also requires
    // that a blocked folder counts as "no file there".
    EXPECT_TRUE(delete_secret(handle, "k").has_value());
    expect_no_entry(read_secret(handle, "k").error());
    EXPECT_TRUE(save_secret(handle, "k", std::string(3000, 'L')).is_error()) << "a long value needs the folder";
    // The file is written before the marker, so when writing it fails the store is left without a
    // marker that points nowhere.
    expect_no_entry(read_secret(handle, "k").error());
    // Later tests need to make the folder under this name.
    fs::remove(app_folder);
}

TEST(SecureStorage, service_and_key_are_joined_without_separator) {
    const SecureStorageHandle ab = secure_storage_handle("ab");
    const SecureStorageHandle a = secure_storage_handle("a");
    const SecureStorageHandle other = secure_storage_handle("other");
    // "ab" with "c" and "a" with "bc" both join to "abc" and so are one entry. Service names and
    // keys must be chosen so that no two pairs join to the same text.
    ASSERT_TRUE(save_secret(ab, "c", "shared").has_value());
    EXPECT_EQ(read_secret(a, "bc").value(), "shared");
    expect_no_entry(read_secret(other, "c").error());
    ASSERT_TRUE(save_secret(other, "c", "own").has_value());
    EXPECT_EQ(read_secret(ab, "c").value(), "shared");
    // Deletes the entry saved as "ab" and "c", so one call is enough for both names.
    EXPECT_TRUE(delete_secret(a, "bc").has_value());
    EXPECT_TRUE(delete_secret(other, "c").has_value());
}

TEST(SecureStorage, altered_protected_file_is_an_error) {
    const SecureStorageHandle handle = secure_storage_handle("altered-service");
    const std::string value(3000, 'v');  // held in the file in both modes
    ASSERT_TRUE(save_secret(handle, "k", value).has_value());
    const fs::path file = file_of(handle, "k");
    std::string content;
    {
        std::ifstream stream(file, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    struct Case {
        const char* name;
        std::string content;
    };
    std::string flipped = content;
    // One bit in the middle of the protected bytes is enough to make the read fail.
    flipped[content.size() / 2] ^= 1;
    const Case cases[] = {
        {"flipped byte", flipped}, {"truncated", content.substr(0, content.size() - 5)}, {"empty", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;
        auto read = read_secret(handle, "k");
        ASSERT_TRUE(read.is_error());
        // The empty file counts as damaged too: it is reported neither as an empty value nor as a
        // missing entry.
        EXPECT_THAT(read.error().text(), StartsWith("CryptUnprotectData failed: "));
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
    // With the old bytes back the value reads again, so the failed reads changed nothing in the
    // entry.
    EXPECT_EQ(read_secret(handle, "k").value(), value);
    EXPECT_TRUE(delete_secret(handle, "k").has_value());
}

TEST(SecureStorage, marker_reaches_only_the_entrys_own_file) {
    if (!service_expected())
        GTEST_SKIP() << "markers live in the credential store";
    const SecureStorageHandle handle = secure_storage_handle("tampered-service");
    const fs::path victim = storage_test::Environment::root / "victim";
    std::ofstream(victim) << "not a secret file";
    const fs::path other_entry = file_of(handle, "other");
    // Gives the second target a real protected file, which a marker that was followed would read
    // or delete.
    ASSERT_TRUE(save_secret(handle, "other", std::string(3000, 'o')).has_value());

    // The targets are a file outside the folder, another entry's file and no path at all. The last
    // leaves the bare prefix, whose 8 characters still count as a marker because is_marker asks
    // for more than 7.
    for (const std::string& target : {victim.string(), other_entry.string(), std::string()}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(os::write_credential(credential_of(handle, "k"), "QM_PATH:" + target).has_value());
        auto read = read_secret(handle, "k");
        ASSERT_TRUE(read.is_error());
        EXPECT_THAT(read.error().text(), HasSubstr("not its own"));
        EXPECT_TRUE(delete_secret(handle, "k").is_error());  // its own file is missing
        // The credential is deleted before the file is looked for, so the altered entry is gone
        // although delete_secret reported an error.
        EXPECT_EQ(os::read_credential(credential_of(handle, "k")).error().code(), os::kCredentialNoEntry);
        EXPECT_TRUE(fs::exists(victim));
        EXPECT_TRUE(fs::exists(other_entry));
    }
    // The other entry must still have both its marker and its file.
    EXPECT_EQ(read_secret(handle, "other").value(), std::string(3000, 'o'));
    EXPECT_TRUE(delete_secret(handle, "other").has_value());
}

TEST(SecureStorage, lists_are_compact_json_arrays) {
    const SecureStorageHandle handle = secure_storage_handle("list-service");
    const std::set<std::string> scopes = {"openid", "email", "say \"hi\""};
    ASSERT_TRUE(save_secret_list(handle, "scopes", scopes).has_value());
    // The set is sorted, so the array comes out in that order whatever order the values were given
    // in.
    EXPECT_EQ(read_secret(handle, "scopes").value(), R"(["email","openid","say \"hi\""])");
    EXPECT_EQ(read_secret_json(handle, "scopes").value(), scopes);

    struct Case {
        std::string stored;
        bool readable;
        std::set<std::string> values;
    };
    // Duplicates merge in the set and white space after the array is accepted, but other trailing
    // text is not. A number in the array or a bare string is valid JSON of the wrong type, and an
    // empty text is not JSON; these come back as errors, not as exceptions.
    const Case cases[] = {
        {R"(["a","a","b"])", true, {"a", "b"}},
        {"[]  \n", true, {}},
        {"[\"a\"] x", false, {}},
        {"[1]", false, {}},
        {"\"a\"", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Stored with save_secret, since save_secret_list could not produce these malformed texts.
        ASSERT_TRUE(save_secret(handle, "scopes", c.stored).has_value());
        auto read = read_secret_json(handle, "scopes");
        EXPECT_EQ(read.has_value(), c.readable);
        if (c.readable) {
            EXPECT_EQ(read.value(), c.values);
        }
    }
    EXPECT_TRUE(delete_secret(handle, "scopes").has_value());
}

}  // namespace
