/*
 * Tests the job history page, whose cards are added, edited, saved and deleted while the test
 * decides when database work and page updates run. The fixture stores entries for a user of its
 * own, opens the page and compares the cards with the table. Its public half is also the interface
 * through which the shared random interleaving run drives the page, so those names and signatures
 * have to fit that helper. Rows must be stored before the page opens if its first load is to find
 * them.
 */
#include "app/parts/profile/experience.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <tuple>

#include "app/parts/profile/tests/list_interleaving.hpp"
#include "app/parts/profile/tests/profile_page.hpp"
#include "ui/testing/seeds.hpp"

namespace app::parts::profile::experience {
namespace {

constexpr const char* kForm = "jobCardForm";

// The columns the written-out tests compare. The dates stay optional so that NULL and an empty
// string count as different.
struct Stored {
    std::string job_id;
    std::string company;
    std::optional<std::string> ini_date;
    std::optional<std::string> end_date;
    bool operator==(const Stored&) const = default;
};

class ExperiencePage : public ::testing::Test {
public:
    // What the interleaving run drives (list_interleaving.hpp): every field of a card.
    using Entry = std::tuple<std::string, std::string, std::string, std::string, std::string, std::string, std::string>;
    // The order matters: it must match the positions in Entry and the columns selected in
    // stored_entries(), and make_saveable() relies on the city being at index 2.
    static constexpr std::array<const char*, 7> kFields{"job_title", "company",         "city", "state", "ini_date",
                                                        "end_date",  "responsibilities"};
    // Reads the page field by field and then puts the values together card by card. The job titles
    // set the number of cards; at() throws if another field has fewer values.
    std::vector<Entry> shown() const {
        std::array<std::vector<std::string>, kFields.size()> values;
        for (std::size_t field = 0; field < kFields.size(); ++field)
            values[field] = page->values(kFields[field]);
        std::vector<Entry> entries;
        for (std::size_t i = 0; i < values[0].size(); ++i)
            entries.emplace_back(values[0][i], values[1].at(i), values[2].at(i), values[3].at(i), values[4].at(i),
                                 values[5].at(i), values[6].at(i));
        return entries;
    }
    // Sorting by all seven columns makes the result independent of the order in which rows were
    // written.
    std::vector<Entry> stored_entries() const {
        std::vector<Entry> entries;
        const auto rows = ProfilePage::db().fetch_all(
            "SELECT job_title, company, city, state, ini_date, end_date, responsibilities FROM job_history "
            "WHERE user_id = ? ORDER BY 1, 2, 3, 4, 5, 6, 7;",
            {user});
        // NULL becomes an empty string here, because the page has no other way to show an unset
        // field; otherwise a card and its row would differ.
        const auto text = [](const qm_dbutils::Row& row, const char* column) {
            return row.get<std::optional<std::string>>(column).value().value_or("");
        };
        for (const auto& row : rows.value())
            entries.emplace_back(text(row, "job_title"), text(row, "company"), text(row, "city"), text(row, "state"),
                                 text(row, "ini_date"), text(row, "end_date"), text(row, "responsibilities"));
        return entries;
    }
    static constexpr const char* kFormId = kForm;
    void add_random(std::mt19937&) {
        // The index is worked out again for every field: with three cards the new one is at 2, but
        // if a delete ends between two changes it moves to 1.
        add_card();
        // Each event also runs the UI jobs waiting (a delete may end): the new card is the last one.
        for (const char* name : {"job_title", "company", "city", "state"})
            page->change(name, shown().size() - 1, new_text());
    }
    // A text, or a month: beginnings in the years 1000 on, ends in 5000 on, so every pair passes the table's check.
    void edit_random(std::mt19937& random, std::size_t card) {
        static constexpr std::array<const char*, 6> kEdited{"job_title", "city",     "state",
                                                            "ini_date",  "end_date", "responsibilities"};
        const std::string field = kEdited[ui::testing::draw(random, kEdited.size())];
        // One counter serves texts and dates. When it reaches 8, a beginning becomes "1008-01" and
        // an end "5008-01". Beginnings stay below the lowest end, "5001-01", as long as the
        // counter is at most 4000 for a user.
        if (field == "ini_date" || field == "end_date")
            page->change(field, card, std::to_string((field == "ini_date" ? 1000 : 5000) + ++written) + "-01");
        else
            page->change(field, card, new_text());
    }
    // A card's job id never changes.
    void edit_key(std::mt19937& random, std::size_t card) { edit_random(random, card); }
    // The prefix marks the value for refusal, and the new text after it keeps each one distinct.
    void refused_value(std::size_t card) { page->change("city", card, "refused " + new_text()); }
    // Replaces each marked city with ordinary text, so that a following save is not held back by a
    // refused value.
    void make_saveable() {
        const auto cards = shown();
        for (std::size_t card = 0; card < cards.size(); ++card)
            if (std::get<2>(cards[card]).starts_with("refused"))
                page->change("city", card, new_text());
    }
    void remove(std::size_t card) { page->page.click(page->named("delete", card)); }
    void save() { page->press("submit"); }
    static std::string saved_toast(std::size_t entries) {
        return "Job History successfully saved " + std::to_string(entries);
    }
    // The order counts: the user comes first because the stored ids and rows carry it, and the
    // page opens last so that its load can read both entries.
    ProfilePage& start(FirstLoad load) {
        user = test_support::new_profile_user();
        written = 0;  // a user of its own: its dates start again, so a beginning stays before every end
        store("1", new_text(), "2020-01", std::nullopt);
        store("2", new_text(), "2021-01", std::nullopt);
        return open(load);
    }
    static constexpr const char* kRefusedTable = "job_history";
    static constexpr const char* kRefusedColumn = "city";

protected:
    // Sorted by company, so expected lists are written in that order whatever order the cards
    // have.
    std::vector<Stored> stored() const {
        std::vector<Stored> out;
        const auto rows = ProfilePage::db().fetch_all(
            "SELECT job_id, company, ini_date, end_date FROM job_history WHERE user_id = ? ORDER BY company;", {user});
        for (const auto& row : rows.value())
            out.push_back({without_own_prefix(row.get<std::string>("job_id").value()),
                           row.get<std::string>("company").value(),
                           row.get<std::optional<std::string>>("ini_date").value(),
                           row.get<std::optional<std::string>>("end_date").value()});
        return out;
    }
    // Returns nothing because ASSERT_TRUE leaves the function with a plain return; a failure here
    // ends only this helper, not the calling test.
    void store(const std::string& id, const std::string& company, const std::string& ini,
               std::optional<std::string> end) {
        ASSERT_TRUE(ProfilePage::db()
                        .execute("INSERT INTO job_history (job_id, user_id, job_title, company, city, state, "
                                 "ini_date, end_date) VALUES (?, ?, 'Engineer', ?, 'Austin', 'TX', ?, ?);",
                                 {own_ids() + id, user, company, ini, end})
                        .has_value());
    }
    // Job ids are unique across users: each test stores its entries under ids of its user's own.
    std::string own_ids() const { return user + "/"; }
    // Turns the id back into the short one the test passed: user + "/held" gives "held". Ids
    // without the prefix, such as those the page makes for new cards, come back unchanged.
    std::string without_own_prefix(const std::string& id) const {
        return id.starts_with(own_ids()) ? id.substr(own_ids().size()) : id;
    }
    // Replaces the page already open, if there is one. By default the first load has ended, so the
    // cards are there at once.
    ProfilePage& open(FirstLoad load = FirstLoad::Ended) {
        return page.emplace(leavable<JobExperienceContent>, user, load);
    }

    void add_card() { page->press("add_job"); }
    // Leaves dates and responsibilities alone, so a card filled this way also shows what is stored
    // for untouched fields.
    void fill_required(std::size_t card, const std::string& company) {
        page->change("job_title", card, "Engineer");
        page->change("company", card, company);
        page->change("city", card, "Austin");
        page->change("state", card, "TX");
    }
    void settle() { page->page.settle(); }
    std::string new_text() { return "text " + std::to_string(++written); }
    // Ids in the order the cards appear; the tests use them to check the numbering.
    std::vector<std::string> card_ids() const {
        std::vector<std::string> ids;
        for (const auto* card : page->page.all(ui::testing::by_attribute("class", "job-card")))
            ids.push_back(ui::testing::attribute_of(*card, "id"));
        return ids;
    }

    std::string user = test_support::new_profile_user();
    std::optional<ProfilePage> page;
    int written = 0;  // texts written so far: each new one is "text <n>"
};

// Saves one card twice: first with fields left alone, which must be NULL, then with one of them
// filled in.
TEST_F(ExperiencePage, a_new_card_is_saved_with_null_for_what_was_not_touched) {
    open();
    EXPECT_EQ(page->page.all(ui::testing::by_attribute("class", "job-card")).size(), 0U);
    add_card();
    EXPECT_EQ(card_ids(), std::vector<std::string>{"0"});
    fill_required(0, "Acme");
    save();
    settle();
    EXPECT_EQ(page->toast().kind, "text-bg-success");
    EXPECT_EQ(page->toast().message, "Job History successfully saved 1");
    const auto jobs = stored();
    ASSERT_EQ(jobs.size(), 1U);
    // The page made this id, so only its length is known in advance. It has no test prefix to
    // strip and can be used as it is in the queries below.
    EXPECT_EQ(jobs[0].job_id.size(), 36U);
    EXPECT_EQ(jobs[0].ini_date, std::nullopt);
    const auto responsibilities = ProfilePage::db().fetch_optional(
        "SELECT responsibilities FROM job_history WHERE job_id = ?;", {jobs[0].job_id});
    EXPECT_EQ(responsibilities.value()->get<std::optional<std::string>>("responsibilities").value(), std::nullopt);

    page->change("responsibilities", 0, "Built things\nFixed things");
    save();
    settle();
    const auto text = ProfilePage::db().fetch_optional("SELECT responsibilities FROM job_history WHERE job_id = ?;",
                                                       {jobs[0].job_id});
    // Found under the same job id, so the second save changed the existing row; the line break is
    // kept too.
    EXPECT_EQ(text.value()->get<std::string>("responsibilities").value(), "Built things\nFixed things");
}

// One save holds a card that passes and one that fails. The failure toast wins over the count of
// saved cards, yet the good card is stored.
TEST_F(ExperiencePage, dates_that_break_the_check_fail_and_stay_marked_and_an_emptied_month_is_null) {
    store("held", "Acme", "2020-01", "2021-01");
    open();
    EXPECT_EQ(page->values("end_date"), std::vector<std::string>{"2021-01"});
    page->change("end_date", 0, "");
    add_card();
    fill_required(1, "Beta");
    // Beginning 2022-06 lies after end 2021-01, which the table's check rejects.
    page->change("ini_date", 1, "2022-06");
    page->change("end_date", 1, "2021-01");
    save();
    settle();
    EXPECT_EQ(page->toast().kind, "text-bg-danger");
    EXPECT_EQ(page->toast().message, "Error saving Job History Link");
    // The emptied month of the first card has arrived as NULL, and nothing of "Beta" is stored.
    EXPECT_EQ(stored(), (std::vector<Stored>{{"held", "Acme", "2020-01", std::nullopt}}));

    page->change("end_date", 1, "2023-01");
    save();
    EXPECT_EQ(page->page.workers().pending(), 1U);  // only the card that failed
    settle();
    EXPECT_EQ(page->toast().message, "Job History successfully saved 1");
    EXPECT_EQ(stored().size(), 2U);
    // Index 1 is "Beta", since stored() sorts by company.
    EXPECT_EQ(stored()[1].end_date, "2023-01");
}

// The edit is made on the third card before the first is deleted, so it must follow its entry from
// position 2 to position 1.
TEST_F(ExperiencePage, deleting_the_first_of_three_renumbers_the_cards_and_a_later_save_writes_the_edited_one) {
    store("a", "Alpha", "2022-01", std::nullopt);
    store("b", "Beta", "2021-01", std::nullopt);
    store("c", "Gamma", "2020-01", std::nullopt);
    open();
    EXPECT_EQ(page->values("company"), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    page->change("company", 2, "Gamma Corp");
    remove(0);
    // The delete is still running here; this is its working toast, not its result.
    EXPECT_EQ(page->toast().kind, "text-bg-primary");
    remove(0);  // the card is still shown while its delete runs: the second click is ignored
    EXPECT_EQ(page->page.workers().pending(), 1U);
    settle();
    EXPECT_EQ(page->toast().message, "Job successfuly deleted");
    EXPECT_EQ(card_ids(), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(page->values("company"), (std::vector<std::string>{"Beta", "Gamma Corp"}));
    save();
    settle();
    // Counts one: "Beta" was never edited, and only "Gamma Corp" is written.
    EXPECT_EQ(page->toast().message, "Job History successfully saved 1");
    EXPECT_EQ(stored(), (std::vector<Stored>{{"b", "Beta", "2021-01", std::nullopt},
                                             {"c", "Gamma Corp", "2020-01", std::nullopt}}));
}

// A second click on a card's delete may reach the program after the first delete ended but before the page was
// drawn without the card: it finds nothing to delete, and the delete's toast stays.
TEST_F(ExperiencePage, a_click_on_a_card_whose_delete_ended_before_the_page_was_drawn_again_changes_nothing) {
    store("a", "Alpha", "2022-01", std::nullopt);
    store("b", "Beta", "2021-01", std::nullopt);
    open();
    remove(0);
    ASSERT_EQ(page->page.workers().pending(), 1U);
    // Runs the delete in the database only; its answer still waits in the dispatcher.
    page->page.workers().run_oldest();
    // The delete's end, alone: the page is drawn again by a job after it.
    ASSERT_TRUE(page->page.dispatcher().run_oldest());
    // Proves that the test has reached the gap: the entry is gone but its card is still drawn.
    ASSERT_EQ(page->values("company"), (std::vector<std::string>{"Alpha", "Beta"}));
    // Clicks the card of "Alpha" again. The lookup by key finds no entry, so "Beta" must not be
    // deleted in its place.
    remove(0);
    settle();
    EXPECT_EQ(page->toast().kind, "text-bg-success");
    EXPECT_EQ(page->toast().message, "Job successfuly deleted");
    EXPECT_EQ(page->values("company"), std::vector<std::string>{"Beta"});
    EXPECT_EQ(stored(), (std::vector<Stored>{{"b", "Beta", "2021-01", std::nullopt}}));
}

// Goes through the shared list of save and delete orders, each with a user and entry of its own.
TEST_F(ExperiencePage, a_save_and_a_delete_of_one_card_end_with_the_entry_gone_from_the_page_and_the_table) {
    for (const auto& order : test_support::kSaveAndDeleteOrders) {
        SCOPED_TRACE(order.name);
        user = test_support::new_profile_user();
        store("held", "Acme", "2020-01", std::nullopt);
        open();
        // Without an edit the save would have no changed card to write, and there would be nothing
        // for the delete to meet.
        page->change("company", 0, "Acme Corp");
        save_and_delete(*this, *page, order, 0);
        EXPECT_EQ(page->page.all(ui::testing::by_attribute("class", "job-card")).size(), 0U);
        EXPECT_EQ(stored(), std::vector<Stored>{}) << "a save of the deleted entry would store it again";
        // Whichever of the two ends first, the delete's message is the one left showing.
        EXPECT_EQ(page->toast().message, "Job successfuly deleted");
    }
}

// The load must merge its rows into the list instead of replacing it, or the new card would be
// lost.
TEST_F(ExperiencePage, a_card_added_before_the_first_load_ends_stays_and_is_saved) {
    store("held", "Acme", "2020-01", std::nullopt);
    open(FirstLoad::Running);
    add_card();
    // Card 0 is the new one for now, because "Acme" has not been loaded; once it has, the new card
    // comes second.
    fill_required(0, "Initech");
    settle();
    EXPECT_EQ(page->values("company"), (std::vector<std::string>{"Acme", "Initech"}));
    save();
    settle();
    EXPECT_EQ(page->toast().kind, "text-bg-success");
    // The count is one, because a card that came from the load is not a changed one.
    EXPECT_EQ(page->toast().message, "Job History successfully saved 1");
    EXPECT_EQ(stored().size(), 2U);
}

// The save of a card added while the first load runs may be written before the load reads: the page shows the
// card once.
TEST_F(ExperiencePage, a_card_saved_before_the_first_load_reads_is_shown_once) {
    store("held", "Acme", "2020-01", std::nullopt);
    open(FirstLoad::Running);
    add_card();
    fill_required(0, "Initech");
    save();
    // The save was queued after the load, so taking the newest first stores "Initech" before the
    // load reads. The load then brings back a row the page already has as a card; without matching
    // the two there would be three cards.
    page->page.settle_in_order(ui::testing::WorkOrder::NewestFirst);
    EXPECT_EQ(page->values("company"), (std::vector<std::string>{"Acme", "Initech"}));
    EXPECT_EQ(stored().size(), 2U);
}

// Hands the fixture itself to the shared run, which uses its public members to act on the page and
// to compare it with the table.
TEST_F(ExperiencePage, random_edits_deletes_and_saves_with_answers_in_any_order_end_as_the_page_shows) {
    interleave_seeds(*this);
}

}  // namespace
}  // namespace app::parts::profile::experience
