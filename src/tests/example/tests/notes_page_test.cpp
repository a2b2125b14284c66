// The example page driven by the page test kit against a real SQLite file: its resource, handlers, save and toast.
#include "tests/example/notes_page.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "app/common/shared/ui_state.hpp"
#include "test_support/temporary_folder.hpp"
#include "tests/example/notes.hpp"
#include "ui/testing/page_harness.hpp"

namespace example {
namespace {

TEST(NotesPage, saves_a_note_shows_it_and_tells_a_failed_save) {
    // The database opens on first use in the per-user folder: a temporary one here.
    const test_support::TemporaryFolder folder;
    ASSERT_EQ(::setenv("LOCALAPPDATA", folder.path().c_str(), 1), 0);
    ASSERT_TRUE(save_note_op(Note{.note_id = "n0", .user_id = "someone-else", .body = "not mine"}));

    ui::testing::PageHarness page(NotesPage);
    app::common::shared::UIState user;
    user.user_id = "u1";
    page.runtime().provide_root_context(user);
    page.connect();
    page.settle();  // the list loads on a worker
    EXPECT_EQ(page.text("notes"), "");

    page.input("body", "Call Initech back");
    page.click("save");
    EXPECT_NE(page.body_html().find("Please wait while your request is processed..."), std::string::npos);
    page.settle();
    EXPECT_NE(page.body_html().find("Note saved"), std::string::npos);
    EXPECT_EQ(page.text("notes"), "Call Initech back");
    EXPECT_EQ(page.property("body", "value"), "");

    page.click("save");  // an empty note breaks the table's CHECK
    page.settle();
    EXPECT_NE(page.body_html().find("Error saving. Error: CHECK constraint failed"), std::string::npos)
        << page.body_html();
    const auto stored = load_notes_op("u1");
    ASSERT_TRUE(stored) << stored.error().text();
    EXPECT_EQ(stored->size(), 1U);
}

}  // namespace
}  // namespace example
