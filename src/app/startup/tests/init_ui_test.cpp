/*
 * Runs the whole start-up sequence against fake services, so each ending is checked without a
 * window, a browser or a real secret store. A test builds a FakeWorld, changes its fields, and
 * then calls run(), which wires those fields into a StartupServices and passes it to initiate().
 * The fakes write what they were given back into the same FakeWorld, and the test compares that
 * with the outcome and the captured log lines. Changes must come before run(), because the fakes
 * read the fields while the sequence runs.
 */
#include "app/startup/init_ui.hpp"

#include <map>

#include <gtest/gtest.h>

#include "captured_logger.hpp"
#include "iam/tests/fake_store.hpp"
#include "qm_common/digest.hpp"

namespace app::startup {
namespace {

// The middle of a captured line, between the level letter and the message: "F" + kInitiate +
// "text" is a fatal line from initiate. The leading space belongs to the format, as lines are
// compared whole.
const std::string kInitiate = " zelvora_desktop_free::app::desktop::init_ui::initiate|>|";

// Stand-ins for every service, each recording how it was called; a test changes only what it is about.
struct FakeWorld {
    // At kVerbose the progress lines are captured too; a test that passes kWarning sees warnings
    // and worse, so a clean run leaves no lines.
    explicit FakeWorld(qm_logger::LogLevel min_level = qm_logger::kVerbose) : log(min_level) {}

    CapturedLogger log;
    bool database_fails = false;
    // Edges in the order left, top, right, bottom: one monitor of 1920 by 1080.
    std::vector<shell::Monitor> monitors{{0, 0, 1920, 1080}};
    std::optional<std::string> icon_error;
    std::optional<std::string> sign_in_error;
    // The transparent comparator std::less<> lets find() take a string_view without building a
    // std::string first.
    std::map<std::string, std::string, std::less<>> claims{
        {"sub", "user-42"}, {"email", "ann@example.com"}, {"picture", "http://127.0.0.1/p.png"}, {"name", "Ann"}};
    iam::app_user::testing::FakeStore secrets;
    std::optional<std::string> launch_error;

    int sign_ins = 0;
    bool icon_given_to_sign_in = false;
    std::string app_name_given_to_sign_in;
    // Empty until launch is called, so it also tells whether the sequence got that far.
    std::optional<std::pair<shell::DesktopConfig, common::shared::UIState>> launched;

    // The lambdas hold this pointer and the logger is a reference, so the FakeWorld must stay in
    // place and outlive the returned services. The values are matched to the members of
    // StartupServices by position.
    StartupServices services() {
        return {
            log.logger(),
            [this]() -> base::Result<void> {
                if (database_fails)
                    return base::Error("Cannot create the database folder");
                return {};
            },
            [this] { return monitors; },
            [this]() -> base::Result<shell::WindowIcon> {
                if (icon_error)
                    return base::Error(*icon_error);
                // One opaque white pixel: four bytes of 255 for a 1 by 1 image.
                return shell::WindowIcon::from_rgba(std::vector<std::uint8_t>(4, 255), 1, 1);
            },
            [this](std::string_view app_name,
                   const std::optional<shell::WindowIcon>& icon) -> base::Result<ClaimReader> {
                // Counted before the error check, so a refused sign-in still counts as one
                // attempt.
                ++sign_ins;
                app_name_given_to_sign_in = app_name;
                icon_given_to_sign_in = icon.has_value();
                if (sign_in_error)
                    return base::Error(*sign_in_error);
                // The reader takes its own copy of the claims, so it does not depend on this
                // object after sign-in.
                return ClaimReader([claims = claims](std::string_view name) {
                    auto found = claims.find(name);
                    // A missing claim reads as empty text rather than as an error; initiate treats
                    // a missing "sub" just like a blank one.
                    return found == claims.end() ? std::string() : found->second;
                });
            },
            secrets.store(),
            [this](shell::DesktopConfig config, common::shared::UIState state) -> base::Result<void> {
                // Recorded before the error check: a launch that fails has still been asked for,
                // which is why the "no display" case expects launched to be true.
                launched.emplace(std::move(config), std::move(state));
                if (launch_error)
                    return base::Error(*launch_error);
                return {};
            },
        };
    }

    StartupOutcome run() { return initiate(package_metadata(), services()); }
};

TEST(InitUi, every_way_the_start_up_ends_has_its_line_and_exit_status) {
    struct Case {
        std::string name;
        std::function<void(FakeWorld&)> arrange;
        StartupOutcome outcome;
        int exit_status;
        std::vector<std::string> lines;  // at the program's minimum level 40
        bool signed_in;
        bool launched;
    };
    // The two flags show where the sequence stopped: a database failure ends it before sign-in, a
    // sign-in failure or blank subject before launch.
    const Case cases[] = {
        {"database failure",
         [](FakeWorld& w) { w.database_fails = true; },
         StartupOutcome::DatabaseFailed,
         1,
         {"F" + kInitiate + "Cannot open the profile database. Error: Cannot create the database folder"},
         false,
         false},
        {"sign-in failure",
         [](FakeWorld& w) { w.sign_in_error = "invalid_client"; },
         StartupOutcome::SignInFailed,
         1,
         {"F" + kInitiate + "Could not authenticate user. Access failed. Error: invalid_client"},
         true,
         false},
        {"sign-in failure without a display",
         [](FakeWorld& w) {
             // Both changes are needed. The short "no display" line is logged when sign-in fails
             // and the monitor list is empty, and it must come before the longer sign-in error.
             w.monitors.clear();
             w.sign_in_error = "Authentication Error: Cannot open the login window: no display";
         },
         StartupOutcome::SignInFailed,
         1,
         {"F" + kInitiate + "Cannot open the login window: no display",
          "F" + kInitiate +
              "Could not authenticate user. Access failed. Error: Authentication Error: Cannot open the login window: "
              "no display"},
         true,
         false},
        {"blank subject",
         [](FakeWorld& w) { w.claims["sub"] = " \t "; },
         StartupOutcome::NoSubject,
         1,
         {"F" + kInitiate + "No user ID available. Access failed"},
         true,
         false},
        {"no display",
         [](FakeWorld& w) { w.launch_error = "Cannot open the display"; },
         StartupOutcome::LaunchFailed,
         1,
         {"F" + kInitiate + "Cannot show the main window. Error: Cannot open the display"},
         true,
         true},
        {"window closed", [](FakeWorld&) {}, StartupOutcome::WindowClosed, 0, {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, so no counts, lines or launch record carry over from the
        // one before.
        FakeWorld world(qm_logger::kWarning);
        c.arrange(world);
        const StartupOutcome outcome = world.run();
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(exit_status(outcome), c.exit_status);
        EXPECT_EQ(world.log.lines(), c.lines);
        EXPECT_EQ(world.sign_ins, c.signed_in ? 1 : 0);
        EXPECT_EQ(world.launched.has_value(), c.launched);
    }
}

// The subject is checked before the user id is made, so an unusable sign-in cannot replace an id
// that is already stored.
TEST(InitUi, blank_subject_neither_reads_nor_writes_the_stored_id) {
    FakeWorld world;
    world.claims["sub"] = "   ";
    EXPECT_EQ(world.run(), StartupOutcome::NoSubject);
    EXPECT_EQ(world.secrets.reads, 0);
    EXPECT_EQ(world.secrets.saves, 0);
}

TEST(InitUi, first_start_launches_with_the_derived_id_and_the_claims) {
    FakeWorld world;
    // The padding must be trimmed before hashing: the expected id is the digest of "user-42",
    // without the spaces.
    world.claims["sub"] = "  user-42 ";
    // With the claim gone the reader returns empty text, and the launch goes ahead with an empty
    // user name.
    world.claims.erase("name");
    ASSERT_EQ(world.run(), StartupOutcome::WindowClosed);
    const std::string id = qm_common::sha3_base64_digest("user-42");
    EXPECT_EQ(world.secrets.entries.at("user_uid"), id);
    EXPECT_EQ(world.app_name_given_to_sign_in, "zelvora-desktop-free");
    ASSERT_TRUE(world.launched);
    const auto& [config, state] = *world.launched;
    EXPECT_EQ(state.app_name, "zelvora-desktop-free");
    EXPECT_EQ(state.app_version, "0.1.0");
    EXPECT_EQ(state.user_id, id);
    EXPECT_EQ(state.user_email, "ann@example.com");
    EXPECT_EQ(state.user_picture, "http://127.0.0.1/p.png");
    EXPECT_EQ(state.user_name, "");
    EXPECT_EQ(config.window.title, "Zelvora");
    // 85 percent of the 1920 by 1080 monitor: 1632 by 918.
    EXPECT_EQ(config.window.inner_width, 1632u);
    EXPECT_EQ(config.window.inner_height, 918u);
    EXPECT_TRUE(config.window.icon.has_value());
    EXPECT_EQ(config.menu_bar.submenus.size(), 3u);
    // The order is part of the check: sign-in succeeds, then the store is found to have no entry,
    // then the launch is announced.
    EXPECT_EQ(world.log.lines(), (std::vector<std::string>{"V" + kInitiate + "Succesful Authentication",
                                                           "V zelvora_desktop_free::iam::app_user::new|>|NoEntry. "
                                                           "First Time Use",
                                                           "V" + kInitiate + "Ready to launch"}));
}

// A stored id wins over the one derived from the subject. The mismatch gives a warning, and the
// entry is left as it was.
TEST(InitUi, later_start_keeps_the_stored_id_even_for_another_account) {
    FakeWorld world(qm_logger::kWarning);
    world.secrets.entries["user_uid"] = "stored-id";
    world.claims["sub"] = "someone-else";
    ASSERT_EQ(world.run(), StartupOutcome::WindowClosed);
    EXPECT_EQ(world.launched->second.user_id, "stored-id");
    EXPECT_EQ(world.secrets.saves, 0);
    EXPECT_EQ(world.log.lines(), std::vector<std::string>{"W zelvora_desktop_free::iam::app_user::new|>|The stored "
                                                          "user ID belongs to another sign-in; keeping it until "
                                                          "logout."});
}

// The id depends on the subject alone here, so a failed save costs a warning and not the start.
TEST(InitUi, a_refused_store_write_still_starts_with_the_derived_id) {
    FakeWorld world(qm_logger::kWarning);
    world.secrets.save_error = "Secret Service is locked";
    ASSERT_EQ(world.run(), StartupOutcome::WindowClosed);
    EXPECT_EQ(world.launched->second.user_id, qm_common::sha3_base64_digest("user-42"));
    EXPECT_EQ(world.log.lines(), std::vector<std::string>{"W zelvora_desktop_free::iam::app_user::new|>|Cannot store "
                                                          "User ID. (Secret Service is locked)"});
}

// Both windows take their icon from the same optional in the config, so one failed load leaves
// both without it and the start goes on.
TEST(InitUi, icon_failure_is_logged_and_both_windows_go_without_icon) {
    FakeWorld world(qm_logger::kWarning);
    world.icon_error = "The image format is not recognised";
    ASSERT_EQ(world.run(), StartupOutcome::WindowClosed);
    EXPECT_FALSE(world.icon_given_to_sign_in);
    EXPECT_FALSE(world.launched->first.window.icon.has_value());
    EXPECT_EQ(world.log.lines(), std::vector<std::string>{
                                     "E" + kInitiate + "Error getting Icon. Error:The image format is not recognised"});
}

// The fakes need no display, so this run reaches launch even with an empty monitor list and shows
// the fallback size in the config.
TEST(InitUi, without_monitors_the_window_gets_the_smallest_size) {
    FakeWorld world;
    world.monitors.clear();
    ASSERT_EQ(world.run(), StartupOutcome::WindowClosed);
    EXPECT_EQ(world.launched->first.window.inner_width, 680u);
    EXPECT_EQ(world.launched->first.window.inner_height, 510u);
}

}  // namespace
}  // namespace app::startup
