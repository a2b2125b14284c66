/*
 * Checks that a contact is stored under the user who saves it, and that other users and an empty
 * user are refused.
 */
#include "operations/contacts_op.hpp"

#include <gtest/gtest.h>

#include "app_databases.hpp"

namespace operations {
namespace {

TEST(ContactsOp, saves_as_the_signed_in_user) {
    const auto& db = test_support::job_search_database();
    const Contact fresh = new_contact("op-u1");
    EXPECT_EQ(fresh.contact_id.size(), 36U);
    EXPECT_NE(new_contact("op-u1").contact_id, fresh.contact_id);

    Contact ann = fresh;
    // Cleared so that the owner read back can only come from the save's user argument.
    ann.user_id.clear();
    ann.contact_name = "Ann";
    EXPECT_EQ(save_contact(ann, "op-u1").value(), 1U);
    EXPECT_EQ(get_contact(fresh.contact_id).value()->user_id, "op-u1");

    // The signed-in user edits only contacts of their own, and without a user nothing is written.
    ann.contact_name = "Ann B";
    EXPECT_TRUE(save_contact(ann, "op-u2").is_error());
    EXPECT_TRUE(save_contact(new_contact(""), "").is_error());
    // The refused save carried "Ann B", so finding "Ann" shows that it changed nothing.
    EXPECT_EQ(get_contacts({}, "", "op-u1", std::nullopt).value().front().contact_name, "Ann");
    EXPECT_EQ(db.fetch_all("SELECT 1 FROM contact WHERE user_id = '';").value().size(), 0U);
}

}  // namespace
}  // namespace operations
