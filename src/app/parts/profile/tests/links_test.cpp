#include "app/parts/profile/links.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>

#include "app/parts/profile/tests/list_interleaving.hpp"
#include "app/parts/profile/tests/profile_page.hpp"
#include "ui/testing/seeds.hpp"

namespace app::parts::profile::links {
namespace {

constexpr const char* kForm = "websiteLinkForm";
constexpr const char* kAddClass = "btn btn-outline-primary rounded-pill px-4";

struct Stored {
    std::string page_id;
    std::string page_url;
    bool deleted;
    bool operator==(const Stored&) const = default;
};

class LinksPage : public ::testing::Test {
public:
    // What the interleaving run drives (list_interleaving.hpp): a row is named by its kind, set when it is added
    // and never shared.
    using Entry = std::pair<std::string, std::string>;  // kind, address
    static constexpr const char* kFormId = kForm;
    std::vector<Entry> shown() const {
        std::vector<Entry> rows;
        const auto addresses = page->values("suteurl");
        const auto kinds = page->page.all(ui::testing::by_attribute("name", "urlType"));
        for (std::size_t i = 0; i < kinds.size(); ++i)
            rows.emplace_back(ui::testing::chosen_value(*kinds[i]), addresses.at(i));
        return rows;
    }
    std::vector<Entry> stored_entries() const {
        std::vector<Entry> links;
        for (const auto& link : stored())
            if (!link.deleted)
                links.emplace_back(link.page_id, link.page_url);
        return links;
    }
    void add_random(std::mt19937& random) {
        const auto free = free_kinds();
        if (free.empty())
            return;
        // Each event also runs the UI jobs waiting (a delete may end): the new row is the last one.
        add_row();
        page->change("urlType", shown().size() - 1, free[ui::testing::draw(random, free.size())]);
        page->change("suteurl", shown().size() - 1, new_address());
    }
    void edit_random(std::mt19937&, std::size_t row) { page->change("suteurl", row, new_address()); }
    // A kind the user has no stored link of, or one that another row holds.
    void edit_key(std::mt19937& random, std::size_t row) {
        auto kinds = free_kinds();
        const auto rows = shown();
        for (std::size_t other = 0; other < rows.size(); ++other)
            if (rows[other].first != rows[row].first)
                kinds.push_back(rows[other].first);
        if (!kinds.empty())
            page->change("urlType", row, kinds[ui::testing::draw(random, kinds.size())]);
    }
    void refused_value(std::size_t row) {
        page->change("suteurl", row, "https://example.com/refused/" + std::to_string(++written));
    }
    void make_saveable() {
        auto rows = shown();
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (rows[row].second.find("refused") != std::string::npos)
                page->change("suteurl", row, new_address());
        for (std::size_t row = rows.size(); row-- > 0;) {
            rows = shown();
            const bool twice = std::count_if(rows.begin(), rows.end(),
                                             [&](const Entry& other) { return other.first == rows[row].first; }) > 1;
            if (!twice)
                continue;
            const auto free = free_kinds();
            if (free.empty())
                remove(row);
            else
                page->change("urlType", row, free.front());
        }
    }
    void remove(std::size_t row) { page->page.click(page->named("delete", row)); }
    void save() { page->press("submit"); }
    static std::string saved_toast(std::size_t rows) {
        return "Website Link successfuly saved " + std::to_string(rows);
    }
    ProfilePage& start(FirstLoad load) {
        user = test_support::new_profile_user();
        store("github", new_address());
        store("other", new_address());
        return open(load);
    }
    static constexpr const char* kRefusedTable = "links";
    static constexpr const char* kRefusedColumn = "page_url";

protected:
    // The kinds that no row shows and no stored link has: a row given one differs from the table.
    std::vector<std::string> free_kinds() const {
        std::vector<std::string> free;
        const auto rows = shown();
        const auto links = stored_entries();
        for (const char* kind : {"linkedin", "github", "company", "portfolio", "other"})
            if (std::none_of(rows.begin(), rows.end(), [&](const Entry& row) { return row.first == kind; }) &&
                std::none_of(links.begin(), links.end(), [&](const Entry& link) { return link.first == kind; }))
                free.emplace_back(kind);
        return free;
    }
    // The user's links as the table holds them, deleted ones included.
    std::vector<Stored> stored() const {
        std::vector<Stored> out;
        const auto rows = ProfilePage::db().fetch_all(
            "SELECT page_id, page_url, delete_timestamp IS NOT NULL AS deleted FROM links WHERE user_id = ? "
            "ORDER BY page_id;",
            {user});
        for (const auto& row : rows.value())
            out.push_back({row.get<std::string>("page_id").value(), row.get<std::string>("page_url").value(),
                           row.get<std::int64_t>("deleted").value() != 0});
        return out;
    }
    void store(const std::string& kind, const std::string& address, bool deleted = false) {
        const qm_dbutils::SqlParam stamp = deleted ? qm_dbutils::SqlParam("x") : qm_dbutils::SqlParam(nullptr);
        ASSERT_TRUE(
            ProfilePage::db()
                .execute("INSERT INTO links (user_id, page_id, page_url, delete_timestamp) VALUES (?, ?, ?, ?);",
                         {user, kind, address, stamp})
                .has_value());
    }
    // Opens the page: the links stored before are what it loads.
    ProfilePage& open(FirstLoad load = FirstLoad::Ended) {
        return page.emplace(leavable<UserWebLinksContent>, user, load);
    }
    // Stores links of GitHub and LinkedIn, then opens the page on the links stored.
    void open_on_two_links() {
        store("github", "https://github.com/ada");
        store("linkedin", "https://linkedin.com/in/ada");
        open();
    }
    std::vector<Entry> shown_sorted() const {
        auto rows = shown();
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    void add_row() { page->page.press(page->page.first(ui::testing::by_attribute("class", kAddClass))); }
    void edit(std::size_t row, const std::string& kind, const std::string& address) {
        if (!kind.empty())
            page->change("urlType", row, kind);
        page->change("suteurl", row, address);
    }
    // Runs the work the page started and what it posts back.
    void settle() { page->page.settle(); }
    std::string new_address() { return "https://example.com/" + std::to_string(++written); }

    std::string user = test_support::new_profile_user();
    std::optional<ProfilePage> page;
    int written = 0;  // addresses written so far: each new one is "https://example.com/<n>"
};

TEST_F(LinksPage, stored_links_load_by_kind_an_edit_is_saved_and_an_unchanged_save_does_nothing) {
    store("linkedin", "https://linkedin.com/in/ada");
    store("company", "https://ada.example");
    store("github", "https://github.com/gone", true);
    open();
    EXPECT_EQ(page->values("suteurl"),
              (std::vector<std::string>{"https://ada.example", "https://linkedin.com/in/ada"}));
    EXPECT_EQ(ui::testing::property_of(page->page.first(ui::testing::by_attribute("value", "company")), "selected"),
              "true");

    edit(1, "", "https://linkedin.com/in/lovelace");
    save();
    EXPECT_EQ(page->toast().kind, "text-bg-primary");
    settle();
    EXPECT_EQ(page->toast().kind, "text-bg-success");
    EXPECT_EQ(page->toast().message, "Website Link successfuly saved 1");
    EXPECT_EQ(stored(), (std::vector<Stored>{{"company", "https://ada.example", false},
                                             {"github", "https://github.com/gone", true},
                                             {"linkedin", "https://linkedin.com/in/lovelace", false}}));

    // A key press hides the toast; a save with nothing marked runs nothing and shows nothing.
    page->page.keydown(kForm, "a");
    EXPECT_EQ(page->toast().kind, "");
    save();
    EXPECT_EQ(page->page.workers().pending(), 0U);
    EXPECT_EQ(page->toast().kind, "");
}

// Two rows of one kind would store one address over the other: the save is refused before anything is written.
TEST_F(LinksPage, a_deleted_kind_comes_back_and_two_rows_of_one_kind_are_refused) {
    store("github", "https://github.com/gone", true);
    open();
    EXPECT_EQ(page->values("suteurl").size(), 0U);
    add_row();
    EXPECT_EQ(page->values("suteurl"), std::vector<std::string>{""});
    edit(0, "github", "https://github.com/one");
    add_row();
    edit(1, "github", "https://github.com/two");
    save();
    EXPECT_EQ(page->page.workers().pending(), 0U);
    EXPECT_EQ(page->toast().kind, "text-bg-danger");
    EXPECT_EQ(page->toast().message, "Error saving Website Link: two links are of the kind GitHub.");
    EXPECT_EQ(stored(), (std::vector<Stored>{{"github", "https://github.com/gone", true}}));

    edit(1, "portfolio", "https://github.com/two");
    save();
    settle();
    EXPECT_EQ(page->toast().message, "Website Link successfuly saved 2");
    EXPECT_EQ(stored(), (std::vector<Stored>{{"github", "https://github.com/one", false},
                                             {"portfolio", "https://github.com/two", false}}));
}

// A stored link whose kind changes leaves its old kind deleted, in one transaction; the page opened again shows
// what it showed, and a delete of the row leaves nothing of it stored.
TEST_F(LinksPage, a_changed_kind_moves_the_stored_link_and_the_page_opens_again_as_it_was) {
    open_on_two_links();
    edit(0, "portfolio", "https://ada.example/work");
    save();
    settle();
    EXPECT_EQ(page->toast().message, "Website Link successfuly saved 1");
    EXPECT_EQ(stored(), (std::vector<Stored>{{"github", "https://github.com/ada", true},
                                             {"linkedin", "https://linkedin.com/in/ada", false},
                                             {"portfolio", "https://ada.example/work", false}}));
    const auto before = shown_sorted();
    page->leave();
    page->come_back();
    settle();
    EXPECT_EQ(shown_sorted(), before);

    remove(1);  // the rows load by kind: linkedin, portfolio
    settle();
    EXPECT_EQ(page->toast().message, "Website Link successfuly deleted");
    page->leave();
    page->come_back();
    settle();
    EXPECT_EQ(shown(), (std::vector<Entry>{{"linkedin", "https://linkedin.com/in/ada"}}));
    EXPECT_EQ(stored(), (std::vector<Stored>{{"github", "https://github.com/ada", true},
                                             {"linkedin", "https://linkedin.com/in/ada", false},
                                             {"portfolio", "https://ada.example/work", true}}));
}

// The kind another row holds: its address is never overwritten; once the user picks a free kind both are stored.
TEST_F(LinksPage, a_kind_that_another_row_holds_leaves_that_rows_address_stored) {
    open_on_two_links();
    edit(1, "github", "https://github.com/lovelace");
    save();
    EXPECT_EQ(page->toast().message, "Error saving Website Link: two links are of the kind GitHub.");
    settle();
    EXPECT_EQ(stored(), (std::vector<Stored>{{"github", "https://github.com/ada", false},
                                             {"linkedin", "https://linkedin.com/in/ada", false}}));
    edit(1, "other", "https://github.com/lovelace");
    save();
    settle();
    EXPECT_EQ(stored(), (std::vector<Stored>{{"github", "https://github.com/ada", false},
                                             {"linkedin", "https://linkedin.com/in/ada", true},
                                             {"other", "https://github.com/lovelace", false}}));
}

// A row whose move to another kind the database refused still stands for its stored link, until another row stores a
// link of that kind: a delete of the first row then leaves the link the other row stored.
TEST_F(LinksPage, a_delete_leaves_the_link_another_row_has_since_stored_under_its_key) {
    store("github", "https://github.com/ada");
    open();
    page->refuse_marked("links", "page_url");
    edit(0, "linkedin", "https://example.com/refused");
    save();
    settle();
    ASSERT_EQ(page->toast().kind, "text-bg-danger");
    add_row();
    edit(1, "github", "https://github.com/lovelace");
    save();
    settle();
    ASSERT_EQ(stored(), (std::vector<Stored>{{"github", "https://github.com/lovelace", false}}));
    remove(0);
    settle();
    EXPECT_EQ(shown(), (std::vector<Entry>{{"github", "https://github.com/lovelace"}}));
    EXPECT_EQ(stored(), (std::vector<Stored>{{"github", "https://github.com/lovelace", false}}));
}

// Each row's write takes the row as it is at its turn, so a kind picked while an earlier row's write is on its way
// is checked there too: the link another row holds is never stored over, the refused row stays on the page to be
// saved under a free kind. A row may still take the kind that another row of the same save moves away from.
TEST_F(LinksPage, a_kind_picked_while_the_save_runs_never_stores_over_the_link_another_row_holds) {
    struct Case {
        const char* name;
        std::function<void()> before_save;
        std::function<void()> while_first_write_runs;  // none: nothing is picked
        std::string toast;
        std::vector<Stored> stored;
        std::vector<Entry> shown;
    };
    const auto take_kind_moved_away = [&] {
        edit(0, "linkedin", "https://github.com/ada");
        edit(1, "company", "https://linkedin.com/in/ada");
    };
    const std::string refused_other = "Error saving Website Link: two links are of the kind Other.";
    const std::string refused_linkedin = "Error saving Website Link: two links are of the kind LinkedIn.";
    const std::vector<Case> cases = {
        {"a new row given the kind that a row moved to",
         [&] {
             edit(0, "other", "https://ada.example/blog");
             add_row();
             edit(2, "portfolio", "https://ada.example/work");
         },
         [&] { page->change("urlType", 2, "other"); },
         refused_other,
         {{"github", "https://github.com/ada", true},
          {"linkedin", "https://linkedin.com/in/ada", false},
          {"other", "https://ada.example/blog", false}},
         {{"other", "https://ada.example/blog"},
          {"linkedin", "https://linkedin.com/in/ada"},
          {"other", "https://ada.example/work"}}},
        {"a row moved back to the kind that another row took from it",
         take_kind_moved_away,
         [&] { page->change("urlType", 1, "linkedin"); },
         refused_linkedin,
         {{"github", "https://github.com/ada", true}, {"linkedin", "https://github.com/ada", false}},
         {{"linkedin", "https://github.com/ada"}, {"linkedin", "https://linkedin.com/in/ada"}}},
        {"a row that takes the kind another row moves away from",
         take_kind_moved_away,
         nullptr,
         "Website Link successfuly saved 2",
         {{"company", "https://linkedin.com/in/ada", false},
          {"github", "https://github.com/ada", true},
          {"linkedin", "https://github.com/ada", false}},
         {{"linkedin", "https://github.com/ada"}, {"company", "https://linkedin.com/in/ada"}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        user = test_support::new_profile_user();
        open_on_two_links();
        test.before_save();
        save();
        if (test.while_first_write_runs) {
            ASSERT_EQ(page->page.workers().pending(), 1U);
            test.while_first_write_runs();
        }
        settle();
        EXPECT_EQ(page->toast().message, test.toast);
        EXPECT_EQ(stored(), test.stored);
        EXPECT_EQ(shown(), test.shown);
        if (!test.while_first_write_runs)
            continue;

        // The refused row, given a free kind, is saved alone.
        page->change("urlType", shown().size() - 1, "portfolio");
        save();
        EXPECT_EQ(page->page.workers().pending(), 1U);
        settle();
        EXPECT_EQ(page->toast().message, "Website Link successfuly saved 1");
        EXPECT_EQ(shown_sorted(), stored_entries());
    }
}

// Writes belong to the program: a save and a delete pressed before the page was left run to their end.
TEST_F(LinksPage, a_save_and_a_delete_pressed_before_leaving_run_to_their_end) {
    store("company", "https://ada.example");
    open();
    add_row();
    edit(1, "github", "https://github.com/ada");
    save();
    remove(0);
    page->leave();
    settle();
    EXPECT_EQ(stored(), (std::vector<Stored>{{"company", "https://ada.example", true},
                                             {"github", "https://github.com/ada", false}}));
    EXPECT_EQ(page->toast(), test_support::ShownToast{}) << "the page's own toasts went with it";
    page->come_back();
    settle();
    EXPECT_EQ(shown(), (std::vector<Entry>{{"github", "https://github.com/ada"}}));
}

TEST_F(LinksPage, a_save_that_fails_after_its_page_was_left_shows_on_the_page_the_user_is_on) {
    open();
    ASSERT_TRUE(ProfilePage::db()
                    .execute("CREATE TRIGGER refuse_late BEFORE INSERT ON links WHEN NEW.user_id = '" + user +
                             "' BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                    .has_value());
    add_row();
    edit(0, "github", "https://github.com/ada");
    save();
    page->leave();
    settle();
    EXPECT_TRUE(page->page.has("elsewhere"));
    EXPECT_EQ(page->toast(), (test_support::ShownToast{"text-bg-danger", "Error saving Website Link."}));
    ASSERT_TRUE(ProfilePage::db().execute("DROP TRIGGER refuse_late;").has_value());
}

// A page opened again while a save of the page left still runs: its load reads what the save stored, whichever
// the database would answer first.
TEST_F(LinksPage, a_page_opened_again_while_its_save_runs_shows_what_the_save_stored) {
    for (const auto order : {ui::testing::WorkOrder::OldestFirst, ui::testing::WorkOrder::NewestFirst}) {
        user = test_support::new_profile_user();
        store("github", "https://github.com/ada");
        open();
        edit(0, "", "https://github.com/lovelace");
        save();
        page->leave();
        page->come_back();
        page->page.settle_in_order(order);
        EXPECT_EQ(shown(), (std::vector<Entry>{{"github", "https://github.com/lovelace"}}));
        EXPECT_EQ(stored(), (std::vector<Stored>{{"github", "https://github.com/lovelace", false}}));
    }
}

TEST_F(LinksPage, a_save_after_a_delete_writes_the_row_that_was_edited) {
    store("company", "https://ada.example");
    open_on_two_links();
    edit(2, "", "https://linkedin.com/in/lovelace");
    remove(0);
    settle();
    EXPECT_EQ(page->toast().message, "Website Link successfuly deleted");
    EXPECT_EQ(page->values("suteurl"),
              (std::vector<std::string>{"https://github.com/ada", "https://linkedin.com/in/lovelace"}));
    save();
    settle();
    EXPECT_EQ(page->toast().message, "Website Link successfuly saved 1");
    EXPECT_EQ(stored(), (std::vector<Stored>{{"company", "https://ada.example", true},
                                             {"github", "https://github.com/ada", false},
                                             {"linkedin", "https://linkedin.com/in/lovelace", false}}));
}

TEST_F(LinksPage, a_second_click_on_a_running_delete_is_ignored_and_an_unsaved_row_deletes_nothing_stored) {
    store("company", "https://ada.example");
    store("github", "https://github.com/ada");
    open();
    remove(0);
    remove(0);  // the row is still shown while its delete runs
    EXPECT_EQ(page->page.workers().pending(), 1U);
    settle();
    EXPECT_EQ(page->values("suteurl"), std::vector<std::string>{"https://github.com/ada"});

    // A new row of a kind that another row holds, deleted before it was saved: the stored link stays.
    add_row();
    edit(1, "github", "https://github.com/someone");
    remove(1);
    settle();
    EXPECT_EQ(page->toast().message, "Website Link successfuly deleted");
    EXPECT_EQ(page->values("suteurl"), std::vector<std::string>{"https://github.com/ada"});
    EXPECT_EQ(stored(), (std::vector<Stored>{{"company", "https://ada.example", true},
                                             {"github", "https://github.com/ada", false}}));
}

TEST_F(LinksPage, failed_rows_stay_marked_and_the_toast_says_a_save_failed) {
    open();
    ASSERT_TRUE(ProfilePage::db()
                    .execute("CREATE TRIGGER refuse_other BEFORE INSERT ON links WHEN NEW.user_id = '" + user +
                             "' AND NEW.page_id = 'other' BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                    .has_value());
    add_row();
    edit(0, "github", "https://github.com/ada");
    add_row();
    edit(1, "other", "https://ada.example/blog");
    save();
    settle();
    EXPECT_EQ(page->toast().kind, "text-bg-danger");
    EXPECT_EQ(page->toast().message, "Error saving Website Link.");
    EXPECT_EQ(stored(), (std::vector<Stored>{{"github", "https://github.com/ada", false}}));

    ASSERT_TRUE(ProfilePage::db().execute("DROP TRIGGER refuse_other;").has_value());
    save();
    EXPECT_EQ(page->page.workers().pending(), 1U);  // only the row that failed is written again
    settle();
    EXPECT_EQ(page->toast().message, "Website Link successfuly saved 1");
    EXPECT_EQ(stored().size(), 2U);
}

TEST_F(LinksPage, an_edit_made_while_its_row_saves_stays_marked_for_the_next_save) {
    open();
    add_row();
    edit(0, "github", "https://github.com/first");
    save();
    edit(0, "", "https://github.com/second");
    settle();
    EXPECT_EQ(stored(), (std::vector<Stored>{{"github", "https://github.com/first", false}}));
    save();
    settle();
    EXPECT_EQ(stored(), (std::vector<Stored>{{"github", "https://github.com/second", false}}));
}

TEST_F(LinksPage, a_save_and_a_delete_of_one_row_end_with_the_row_gone_from_the_page_and_the_table) {
    for (const auto& order : test_support::kSaveAndDeleteOrders) {
        SCOPED_TRACE(order.name);
        user = test_support::new_profile_user();
        store("github", "https://github.com/ada");
        open();
        edit(0, "", "https://github.com/lovelace");
        save_and_delete(*this, *page, order, 0);
        EXPECT_EQ(page->values("suteurl").size(), 0U);
        const auto links = stored();
        ASSERT_EQ(links.size(), 1U);
        EXPECT_TRUE(links[0].deleted) << "a save of the deleted row would bring it back";
        EXPECT_EQ(page->toast().message, "Website Link successfuly deleted");
    }
}

TEST_F(LinksPage, a_row_added_before_the_first_load_ends_stays_and_is_saved) {
    store("company", "https://ada.example");
    open(FirstLoad::Running);
    add_row();
    edit(0, "github", "https://github.com/ada");
    settle();
    EXPECT_EQ(page->values("suteurl"), (std::vector<std::string>{"https://ada.example", "https://github.com/ada"}));
    save();
    settle();
    EXPECT_EQ(page->toast().message, "Website Link successfuly saved 1");
    EXPECT_EQ(stored(), (std::vector<Stored>{{"company", "https://ada.example", false},
                                             {"github", "https://github.com/ada", false}}));
}

// The save of a row added while the first load runs may be written before the load reads: the page shows the
// row once.
TEST_F(LinksPage, a_row_saved_before_the_first_load_reads_is_shown_once) {
    store("company", "https://ada.example");
    open(FirstLoad::Running);
    add_row();
    edit(0, "github", "https://github.com/ada");
    save();
    page->page.settle_in_order(ui::testing::WorkOrder::NewestFirst);
    EXPECT_EQ(page->values("suteurl"), (std::vector<std::string>{"https://ada.example", "https://github.com/ada"}));
    EXPECT_EQ(stored(), (std::vector<Stored>{{"company", "https://ada.example", false},
                                             {"github", "https://github.com/ada", false}}));
}

TEST_F(LinksPage, random_edits_deletes_and_saves_with_answers_in_any_order_end_as_the_page_shows) {
    interleave_seeds(*this);
}

}  // namespace
}  // namespace app::parts::profile::links
