/*
 * Exercises the credential store through its public calls, against a real Secret Service where one
 * is expected. Without a service, the round trip test checks that the store reports itself
 * unavailable, and the test of separate entries is skipped. The limit checks need no service, so
 * they run everywhere. The tests delete the entries they wrote, since those would otherwise stay
 * in the store.
 */
#include <os/credential_store.hpp>

#include <gtest/gtest.h>
#include <test_support/secret_service.hpp>

#include <string>

namespace {

using test_support::service_expected;

// The shared prefix sets the tests' entries apart from others in the same store.
os::CredentialAddress address(const std::string& target) {
    return {"tester." + target, "tester"};
}

TEST(CredentialStore, round_trip_overwrite_and_delete) {
    if (!service_expected()) {
        auto read = os::read_credential(address("absent"));
        ASSERT_TRUE(read.is_error());
        EXPECT_EQ(read.error().code(), os::kCredentialStoreUnavailable);
        return;
    }
    const auto entry = address("round_trip");
    // The value has a character outside ASCII, to show that UTF-8 comes back unchanged. The second
    // write goes to the same address and must replace the first.
    ASSERT_TRUE(os::write_credential(entry, "first ✓").has_value());
    EXPECT_EQ(os::read_credential(entry).value(), "first ✓");
    ASSERT_TRUE(os::write_credential(entry, "second").has_value());
    EXPECT_EQ(os::read_credential(entry).value(), "second");

    ASSERT_TRUE(os::delete_credential(entry).has_value());
    // Once the entry is gone, reading and deleting must fail alike, with the same code and text.
    for (auto result : {os::read_credential(entry).release_error(), os::delete_credential(entry).release_error()}) {
        EXPECT_EQ(result.code(), os::kCredentialNoEntry);
        EXPECT_EQ(result.text(), "No matching entry found in secure storage");
    }
}

// a and b share a target, a and c share a user. A store that matched on one name alone would mix
// them up.
TEST(CredentialStore, entries_differ_by_target_and_user) {
    if (!service_expected())
        GTEST_SKIP() << "needs the Secret Service";
    os::CredentialAddress a{"tester.shared", "a"};
    os::CredentialAddress b{"tester.shared", "b"};
    os::CredentialAddress c{"tester.other", "a"};
    ASSERT_TRUE(os::write_credential(a, "A").has_value());
    ASSERT_TRUE(os::write_credential(b, "B").has_value());
    // c was not written, so finding a value here would mean that the target was ignored.
    EXPECT_EQ(os::read_credential(c).error().code(), os::kCredentialNoEntry);
    EXPECT_EQ(os::read_credential(a).value(), "A");
    EXPECT_EQ(os::read_credential(b).value(), "B");
    EXPECT_TRUE(os::delete_credential(a).has_value());
    // Deleting a must leave b, which has the same target, in place.
    EXPECT_EQ(os::read_credential(b).value(), "B");
    EXPECT_TRUE(os::delete_credential(b).has_value());
}

TEST(CredentialStore, value_limit_counts_utf16_units) {
    struct Case {
        const char* name;
        std::string value;
        bool accepted;
    };
    const std::string two_byte = "é";               // one UTF-16 unit
    const std::string astral = "\xF0\x9F\x98\x80";  // two UTF-16 units
    // The two long texts below both have 2560 bytes in UTF-8 and 1280 units in UTF-16: 1280
    // characters of one unit, or 640 of two. A limit counted in UTF-8 bytes or in characters would
    // not treat them like 1280 ASCII letters.
    std::string units_1280_two_byte;
    for (int i = 0; i < 1280; ++i)
        units_1280_two_byte += two_byte;
    std::string units_1280_astral;
    for (int i = 0; i < 640; ++i)
        units_1280_astral += astral;
    // "\xC3" starts a two-byte sequence that does not go on, and "\xED\xA0\x80" decodes to the
    // surrogate U+D800. The text with the NUL is given its length, as it would otherwise end at
    // the NUL.
    const Case cases[] = {
        {"1280 ASCII", std::string(1280, 'x'), true},
        {"1281 ASCII", std::string(1281, 'x'), false},
        {"1280 units of two bytes", units_1280_two_byte, true},
        {"1280 units from pairs", units_1280_astral, true},
        {"1282 units from pairs", units_1280_astral + astral, false},
        {"broken UTF-8", std::string("\xC3"), false},
        {"surrogate in UTF-8", std::string("\xED\xA0\x80"), false},
        {"a NUL inside", std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto checked = os::check_credential_value(c.value);
        EXPECT_EQ(checked.has_value(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(checked.error().code(), os::kCredentialRefused);
        }
        // The write must reach the same verdict as the check alone, and an accepted value must
        // come back whole, even at the limit.
        if (service_expected()) {
            auto entry = address("limit");
            auto written = os::write_credential(entry, c.value);
            EXPECT_EQ(written.has_value(), c.accepted);
            if (c.accepted) {
                EXPECT_EQ(os::read_credential(entry).value(), c.value);
                EXPECT_TRUE(os::delete_credential(entry).has_value());
            }
        }
    }
}

// The names are refused before the service is contacted, so this test needs none. Each address
// breaks one limit and keeps the other name short.
TEST(CredentialStore, names_over_their_limits_are_refused) {
    os::CredentialAddress long_user{"tester.x", std::string(514, 'u')};
    os::CredentialAddress long_target{std::string(32768, 't'), "tester"};
    for (const auto& entry : {long_user, long_target}) {
        EXPECT_EQ(os::read_credential(entry).error().code(), os::kCredentialRefused);
        EXPECT_EQ(os::write_credential(entry, "v").error().code(), os::kCredentialRefused);
    }
}

}  // namespace
