/*
 * Saves a contact record twice under one user and reads it back after each save.
 */
#include "operations/contact_info_op.hpp"

#include <gtest/gtest.h>

#include "app_databases.hpp"

namespace operations {
namespace {

TEST(ContactInfoOp, a_first_save_without_touching_the_phone_type_stores_cell) {
    const auto user = test_support::new_profile_user();
    // A user without a record is a success holding no value, not an error.
    ASSERT_EQ(load_contact_info(user).value(), std::nullopt);

    auto record = new_contact_info(user);
    EXPECT_EQ(record.phone_type, "cell");
    record.first_name = "Ada";
    record.email = "ada@example.com";
    ASSERT_TRUE(save_contact_info(record).has_value());
    EXPECT_EQ(load_contact_info(user).value(), record);

    // The second save of the same user must replace the stored city.
    record.city = "Austin";
    ASSERT_TRUE(save_contact_info(record).has_value());
    EXPECT_EQ(load_contact_info(user).value()->city, "Austin");
}

}  // namespace
}  // namespace operations
