// The contact information form under seeded random typing and saves, some typed before its load has answered, with
// refused values, reloads, leaving and coming back, while the database answers in a random order.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/parts/profile/contact_info.hpp"
#include "app/parts/profile/tests/profile_page.hpp"
#include "ui/testing/seeds.hpp"

namespace app::parts::profile::contact_info {
namespace {

using ui::testing::draw;
using Fields = std::vector<std::string>;

struct TextField {
    const char* id;
    const char* column;
};

constexpr TextField kFields[] = {
    {"firstName", "first_name"}, {"middleName", "middle_name"},   {"lastName", "last_names"},
    {"street", "street"},        {"zip", "postal_code"},          {"city", "city"},
    {"region", "region"},        {"phoneNumber", "phone_number"}, {"email", "email"},
};

Fields stored(const std::string& user) {
    Fields out;
    for (const auto& field : kFields) {
        const auto row =
            ProfilePage::db()
                .fetch_optional(std::string("SELECT ") + field.column + " AS v FROM contact_info WHERE user_id = ?;",
                                {user})
                .value();
        out.push_back(row ? row->get<std::optional<std::string>>("v").value().value_or("") : "");
    }
    return out;
}

// One seeded run: even seeds start while the load runs, every other odd one holds the page's batches for quick work.
// Every text typed is new, so the form differs from the stored row exactly while it has an edit to save.
void interleave(std::uint32_t seed) {
    std::mt19937 random(seed);
    int written = 0;
    const auto new_text = [&] { return "text " + std::to_string(++written); };
    const std::string user = test_support::new_profile_user();
    ASSERT_TRUE(ProfilePage::db()
                    .execute("INSERT INTO contact_info (user_id, first_name, middle_name, last_names, street, "
                             "postal_code, city, state, region, phone_type, phone_number, email) VALUES (?, 'Ada', "
                             "'B', 'L', 'Main St', '1', 'Paris', 'TX', 'North', 'home', '1', 'a@b.c');",
                             {user})
                    .has_value());
    ProfilePage page(leavable<ContactInformationContent>, user, seed % 2 == 0 ? FirstLoad::Running : FirstLoad::Ended,
                     std::chrono::milliseconds(seed % 4 == 1 ? 16 : 0));
    page.refuse_marked("contact_info", "city");
    // What the page shows once a held batch has gone (the hold's time is up).
    const auto show_held = [&] {
        while (page.page.dispatcher().run_timer())
            page.page.dispatcher().run_all();
    };
    const auto shown = [&] {
        show_held();
        Fields out;
        for (const auto& field : kFields)
            out.push_back(page.page.property(field.id, "value"));
        return out;
    };
    bool unsaved = false;  // typed since the last save pressed, or that save refused
    // Until the first settle of a seed that starts while the load runs: the stored record with what was typed, which
    // the form shows once the load has answered.
    std::optional<Fields> loading;
    if (seed % 2 == 0)
        loading = stored(user);
    const auto type = [&] {
        show_held();
        const std::size_t field = draw(random, std::size(kFields));
        const std::string text =
            draw(random, 6) == 0 && kFields[field].id == std::string("city") ? "refused" : new_text();
        page.page.input(kFields[field].id, text);
        if (loading)
            (*loading)[field] = text;
        unsaved = true;
    };
    const auto save = [&] {
        unsaved = shown()[5] == "refused";
        page.page.submit("contactForm");
    };

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (std::size_t step = draw(random, 6) + 1; step > 0; --step) {
            show_held();
            switch (draw(random, 6)) {
                case 0:
                    type();
                    break;
                case 1:
                    save();
                    break;
                case 2:
                    // An answer lands, and the user acts before the page's next batch shows what it changed.
                    if (page.page.answer_one_unshown(random))
                        draw(random, 2) == 0 ? save() : type();
                    break;
                case 4:
                    // Typing, and the page reloads before the batch showing it has gone: it gets the whole tree once.
                    type();
                    page.page.runtime().page_connected();
                    break;
                case 3:
                    // Another page and back: the saves pressed run to their end, the form shows what they stored.
                    if (draw(random, 3) == 0) {
                        loading.reset();
                        page.leave();
                        page.page.run_some_at_random(random);
                        page.come_back();
                        unsaved = false;
                    }
                    break;
                default:
                    page.page.run_some_at_random(random);
            }
        }
        page.page.settle_at_random(random);
        if (loading) {
            EXPECT_EQ(shown(), *loading) << "the load filled every field not typed into";
            loading.reset();
        }
        if (!unsaved) {
            EXPECT_EQ(shown(), stored(user)) << "every field as stored";
        }

        // A save then stores the form as the page shows it.
        if (shown()[5] == "refused")
            page.page.input("city", new_text());
        page.dismiss_toasts();
        const Fields saved = shown();
        page.page.submit("contactForm");
        page.page.settle_at_random(random);
        unsaved = false;
        EXPECT_EQ(page.toast().message, "Contact Information succesfully save");
        EXPECT_EQ(stored(user), saved);
        EXPECT_EQ(shown(), saved);
        if (::testing::Test::HasFailure())
            return;
    }
}

TEST(ContactInfoInterleaving, random_typing_and_saves_from_before_the_load_end_as_the_page_shows) {
    ui::testing::run_seeds(1, 60, [](std::uint32_t seed) { interleave(seed); });
}

}  // namespace
}  // namespace app::parts::profile::contact_info
