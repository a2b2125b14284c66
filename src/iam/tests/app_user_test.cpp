/*
 * Runs new_user_id against an in-memory store through its four situations: nothing stored, a read
 * that fails, an id already stored, and a write that is refused. Besides the returned id, the
 * cases check the exact log lines and, where it matters, how often the store was written.
 */
#include "iam/app_user.hpp"

#include <gtest/gtest.h>

#include "captured_logger.hpp"
#include "iam/tests/fake_store.hpp"
#include "qm_common/digest.hpp"

namespace iam::app_user {
namespace {

using testing::FakeStore;

// The part of a log line between the level letter and the message; the expected lines below are
// put together as letter, kLine, text.
constexpr std::string_view kLine = " zelvora_desktop_free::iam::app_user::new|>|";

TEST(AppUser, first_start_derives_the_id_from_the_trimmed_subject_and_stores_it) {
    // The second subject differs from the first by outer blanks and a tab alone, and both must
    // give the digest of "user-42".
    for (std::string_view subject : {"user-42", "  user-42\t"}) {
        SCOPED_TRACE(subject);
        CapturedLogger log(qm_logger::kVerbose);
        FakeStore fake;
        const std::string id = new_user_id(subject, fake.store(), log.logger());
        EXPECT_EQ(id, qm_common::sha3_base64_digest("user-42"));
        // 86 characters stay below the limit of 256 in derived_user_id, so the cut there leaves
        // the digest whole.
        EXPECT_EQ(id.size(), 86u);
        // The key is spelled out rather than taken from kUserIdKey: a changed constant would miss
        // the ids already stored, and this line would show it.
        EXPECT_EQ(fake.entries.at("user_uid"), id);
        EXPECT_EQ(log.lines(), std::vector<std::string>{"V" + std::string(kLine) + "NoEntry. First Time Use"});
    }
}

TEST(AppUser, any_read_failure_counts_as_a_first_start) {
    CapturedLogger log(qm_logger::kWarning);
    FakeStore fake;
    fake.read_error = "The credential store is locked";
    EXPECT_EQ(new_user_id("user-42", fake.store(), log.logger()), qm_common::sha3_base64_digest("user-42"));
    // The failed read does not keep new_user_id from trying to store the derived id.
    EXPECT_EQ(fake.saves, 1);
    EXPECT_TRUE(log.lines().empty());  // the verbose line stays below level 40
}

TEST(AppUser, a_stored_id_is_kept_and_another_account_is_noted) {
    struct Case {
        std::string name;
        std::string subject;
        std::vector<std::string> lines;
    };
    const std::string stored = qm_common::sha3_base64_digest("user-42");
    const Case cases[] = {
        {"same account", "user-42", {}},
        {"another account",
         "user-7",
         {"W" + std::string(kLine) + "The stored user ID belongs to another sign-in; keeping it until logout."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedLogger log(qm_logger::kWarning);
        FakeStore fake;
        fake.entries["user_uid"] = stored;
        // Both cases expect the id made from "user-42", also when "user-7" signs in: the stored
        // entry wins over the subject.
        EXPECT_EQ(new_user_id(c.subject, fake.store(), log.logger()), stored);
        EXPECT_EQ(fake.saves, 0);
        EXPECT_EQ(log.lines(), c.lines);
    }
}

TEST(AppUser, a_refused_write_is_noted_and_the_derived_id_serves) {
    CapturedLogger log(qm_logger::kWarning);
    FakeStore fake;
    fake.save_error = "Access denied";
    EXPECT_EQ(new_user_id("user-42", fake.store(), log.logger()), qm_common::sha3_base64_digest("user-42"));
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"W" + std::string(kLine) + "Cannot store User ID. (Access denied)"});
}

}  // namespace
}  // namespace iam::app_user
