/*
 * Tests the way from a path text to a Route and back: parse_route on good and bad paths,
 * route_to_path on routes, then both in turn. Each table row runs through the same steps under a
 * trace naming its path. The expected entries and their numbers follow the order of the
 * alternatives in Route, so adding or moving a page there can change them. The round trip builds
 * its routes from the variant itself and takes in a new page unaided.
 */
#include "app/common/shared/route.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <variant>

namespace app::common::shared {
namespace {

namespace r = route;

// Read in both directions: the parse test goes from `path` to `expected`, while the path text test
// feeds `expected` in and wants `path` out.
struct ParseCase {
    std::string path;
    Route expected;
};

// The path is cut at the first "?" or "#", loses one trailing "/", is split at "/", and only then
// are the pieces decoded. So "/usr/contact//" keeps a third, empty piece, which is an empty
// contact id, while "/usr/contact/" has no third piece and names the add page. Static segments are
// compared decoded: "contact%5Flist" matches "contact_list".
TEST(Route, parse_gives_the_route_of_a_path) {
    const ParseCase cases[] = {
        {"/", r::Home{}},
        {"/usr/contact_list", r::ContactsListHomeContainer{}},
        {"/usr/contact_list/", r::ContactsListHomeContainer{}},  // one trailing "/" is dropped
        {"/usr/contact", r::ContactAddHomeContainer{}},
        {"/usr/contact/", r::ContactAddHomeContainer{}},
        {"/usr/contact//", r::ContactEditHomeContainer{""}},
        {"/usr/contact/abc%20def", r::ContactEditHomeContainer{"abc def"}},
        {"/usr/contact/a%FF", r::ContactEditHomeContainer{"a%FF"}},  // not UTF-8 once decoded: kept as given
        {"/usr/contact/x%2Fy", r::ContactEditHomeContainer{"x/y"}},  // split before decoding
        {"/usr/contact/100%", r::ContactEditHomeContainer{"100%"}},
        {"/usr/contact/%zz%4", r::ContactEditHomeContainer{"%zz%4"}},
        {"/usr/contact/%C3%BC", r::ContactEditHomeContainer{"\xC3\xBC"}},
        {"/usr/job/interview/edit", r::JobInterviewsHomeContainer{"edit"}},  // tried before InterviewEditHomeContainer
        {"/usr/job/interview/edit/42", r::InterviewEditHomeContainer{"42"}},
        {"/usr/contact%5Flist", r::ContactsListHomeContainer{}},
        {"/theme_colors?x=1#top", r::LookAndFeel{}},
        {"/theme_colors#top?x=1", r::LookAndFeel{}},
        {"/usr/profile/links/?a=%ZZ", r::LinksHomeContainer{}},
        {"/usr/job/job_application/a%20b%23c", r::JobAppsEditHomeContainer{"a b#c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto parsed = parse_route(c.path);
        ASSERT_TRUE(parsed.has_value()) << parsed.error().text();
        EXPECT_EQ(parsed.value(), c.expected);
    }
}

struct FailureCase {
    std::string path;
    std::string message;
};

// A path that does not begin with "/" once its query is gone gets the bare header: "?x=/" is empty
// after the cut. The numbers count entries, not places in Route: for "/foo" the last alternative,
// LookAndFeel, gets 3. Found segments are shown decoded and without the dropped "/", as "x y" for
// "x%20y/".
TEST(Route, parse_lists_every_failed_match) {
    const std::string header = "Route did not match:\nAttempted Matches:\n";
    const FailureCase cases[] = {
        {"", header},
        {"usr/contact_list", header},
        {"?x=/", header},
        {"/foo", header + "1) Route 'Home' ('/') did not match:\nFound additional trailing segments: foo\n"
                          "2) Route 'ContactsListHomeContainer' ('/usr/contact_list') did not match:\n"
                          "Static segment 'usr' did not match instead found 'foo'\n"
                          "3) Route 'LookAndFeel' ('/theme_colors') did not match:\n"
                          "Static segment 'theme_colors' did not match instead found 'foo'\n"},
        {"/USR/contact_list", header + "1) Route 'Home' ('/') did not match:\n"
                                       "Found additional trailing segments: USR/contact_list\n"
                                       "2) Route 'ContactsListHomeContainer' ('/usr/contact_list') did not match:\n"
                                       "Static segment 'usr' did not match instead found 'USR'\n"
                                       "3) Route 'LookAndFeel' ('/theme_colors') did not match:\n"
                                       "Static segment 'theme_colors' did not match instead found 'USR'\n"},
        // The routes below "usr" run out of pieces and add nothing.
        {"/usr", header + "1) Route 'Home' ('/') did not match:\nFound additional trailing segments: usr\n"
                          "2) Route 'LookAndFeel' ('/theme_colors') did not match:\n"
                          "Static segment 'theme_colors' did not match instead found 'usr'\n"},
        {"/theme_colors/x%20y/", header + "1) Route 'Home' ('/') did not match:\n"
                                          "Found additional trailing segments: theme_colors/x y\n"
                                          "2) Route 'ContactsListHomeContainer' ('/usr/contact_list') did not match:\n"
                                          "Static segment 'usr' did not match instead found 'theme_colors'\n"
                                          "3) Route 'LookAndFeel' ('/theme_colors') did not match:\n"
                                          "Found additional trailing segments: x y\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto parsed = parse_route(c.path);
        ASSERT_TRUE(parsed.is_error());
        EXPECT_EQ(parsed.error().text(), c.message);
    }
}

// Counts the text that joins an entry's number to its route. The ")" after a pattern is followed
// by " did", so it adds nothing. Searching from `at + 1` gets past the match just counted.
std::size_t count_entries(const std::string& message) {
    std::size_t count = 0;
    for (auto at = message.find(") Route '"); at != std::string::npos; at = message.find(") Route '", at + 1))
        ++count;
    return count;
}

// Taken from the variant, so it follows when a page is added; 22 with the present list.
constexpr std::size_t kRouteCount = std::variant_size_v<Route>;

// The number of route R's entry in a failure message: R's place in the matching order, less the routes before it
// that added no entry.
template <typename R>
std::string number(std::size_t silent_before = 0) {
    // index() counts from 0 and the messages from 1. ContactInfoHomeContainer has index 10, so
    // with one silent route before it 10 + 1 - 1 gives "10) ".
    return std::to_string(Route(R{}).index() + 1 - silent_before) + ") ";
}

// A long message is checked by its number of entries and one unbroken excerpt. The excerpt holds
// neighbouring entries in full, so an extra entry between them would make the search fail.
struct AttemptsCase {
    std::string path;
    std::size_t entries;
    std::string excerpt;
};

// "/usr/contact_list//" keeps an empty last piece, which is why nothing follows "segments: " in
// its second entry. For "/usr/job/interview" entries 9 and 10 adjoin, although the silent route
// has its place between them, and 21 of 22 routes are listed.
TEST(Route, parse_numbers_the_failed_matches_in_the_matching_order) {
    const AttemptsCase cases[] = {
        // A doubled trailing slash: every route is tried.
        {"/usr/contact_list//", kRouteCount,
         number<r::Home>() +
             "Route 'Home' ('/') did not match:\n"
             "Found additional trailing segments: usr/contact_list/\n" +
             number<r::ContactsListHomeContainer>() +
             "Route 'ContactsListHomeContainer' ('/usr/contact_list') did not match:\n"
             "Found additional trailing segments: \n" +
             number<r::ContactEditHomeContainer>() +
             "Route 'ContactEditHomeContainer' ('/usr/contact/:contact_id') did not match:\n"
             "Static segment 'contact' did not match instead found 'contact_list'\n"},
        // A missing parameter. InterviewEditHomeContainer runs out of pieces at "edit" and adds nothing.
        {"/usr/job/interview", kRouteCount - 1,
         number<r::JobInterviewsHomeContainer>() +
             "Route 'JobInterviewsHomeContainer' ('/usr/job/interview/:job_id') did not match:\n"
             "Dynamic segment '(job_id:String)' was missing\n" +
             number<r::ContactInfoHomeContainer>(1) +
             "Route 'ContactInfoHomeContainer' ('/usr/profile/contacts_info') did not match:\n"
             "Static segment 'profile' did not match instead found 'job'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto parsed = parse_route(c.path);
        ASSERT_TRUE(parsed.is_error());
        const auto& message = parsed.error().text();
        EXPECT_EQ(count_entries(message), c.entries);
        EXPECT_NE(message.find(c.excerpt), std::string::npos) << message;
    }
}

// Encoding goes byte by byte: the character made of C3 and BC becomes "%C3%BC", and the control
// byte 01 keeps its leading zero as "%01".
TEST(Route, path_texts) {
    const ParseCase cases[] = {
        {"/", r::Home{}},
        {"/usr/contact/", r::ContactAddHomeContainer{}},
        {"/usr/contact/", r::ContactEditHomeContainer{""}},
        {"/usr/job/job_application/a%20b%23c", r::JobAppsEditHomeContainer{"a b#c"}},
        {"/usr/job/interview/edit/%22%3C%3E%3F%5E%60%7B%7D%7F%01/%",
         r::InterviewEditHomeContainer{"\"<>?^`{}\x7F\x01/%"}},
        {"/usr/job/interview/%C3%BC", r::JobInterviewsHomeContainer{"\xC3\xBC"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(route_to_path(c.expected), c.path);
    }
    // An empty parameter writes the path of another route.
    EXPECT_EQ(parse_route(route_to_path(r::ContactEditHomeContainer{""})).value(), Route(r::ContactAddHomeContainer{}));
}

// The type of an alternative is known only at compile time, so its place is a template argument. A
// page without a parameter ignores the text.
template <std::size_t I>
Route route_with(const std::string& parameter) {
    using Alternative = std::variant_alternative_t<I, Route>;
    // Has to be `if constexpr`: an empty struct has no field to take the text, so the other branch
    // would not compile for it.
    if constexpr (std::is_empty_v<Alternative>)
        return Alternative{};
    else
        return Alternative{parameter};
}

template <std::size_t... I>
std::array<Route, sizeof...(I)> all_routes(const std::string& parameter, std::index_sequence<I...>) {
    return {route_with<I>(parameter)...};
}

TEST(Route, every_route_survives_a_round_trip) {
    // Ids a person or a bug could produce; "/" and "%xx" are written as they are and so cannot come back.
    const std::string ids[] = {"0190a6b2-7c1e-7abc-8def-0123456789ab",  "a b#c", "?x=1&y=2", "<{\"`^}>", "\x01\t\x7F",
                               "\xC3\xBC\xE2\x82\xAC \xF0\x9F\x98\x80", "edit",  "%",        "100%zz",   ":job_id"};
    // Ten ids on each page. "?x=1&y=2" written plain would be cut off as a query, "%" and "100%zz"
    // hold no valid escape and decode to themselves, and "edit" as a job id gives
    // "/usr/job/interview/edit", which must not come back as the edit page.
    for (const auto& id : ids) {
        for (const auto& route : all_routes(id, std::make_index_sequence<std::variant_size_v<Route>>{})) {
            const auto path = route_to_path(route);
            SCOPED_TRACE(path);
            const auto parsed = parse_route(path);
            ASSERT_TRUE(parsed.has_value()) << parsed.error().text();
            EXPECT_EQ(parsed.value(), route);
        }
    }
}

}  // namespace
}  // namespace app::common::shared
