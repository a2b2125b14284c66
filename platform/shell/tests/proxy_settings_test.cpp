/*
 * Checks how proxy settings are derived from environment variables, with a map standing in for the
 * environment. The map reaches proxy_settings_from through a lookup callback, so no case reads or
 * changes the variables of the test process.
 */
#include "shell/proxy_settings.hpp"

#include <map>

#include <gtest/gtest.h>

namespace shell {
namespace {

ProxySettings settings_for(const std::map<std::string, std::string, std::less<>>& environment) {
    return proxy_settings_from([&](std::string_view name) -> std::optional<std::string> {
        // A missing name gives nullopt but a name set to "" gives an empty string, which lets the
        // table test the two apart.
        auto found = environment.find(name);
        return found == environment.end() ? std::nullopt : std::optional<std::string>(found->second);
    });
}

TEST(ProxySettings, reads_the_standard_variables_as_libcurl_does) {
    struct Case {
        std::string name;
        std::map<std::string, std::string, std::less<>> environment;
        ProxySettings expected;
    };
    const std::string closed = "http://127.0.0.1:9";
    // Expected values go by position: all_proxy first, https_proxy third, the excluded hosts last.
    // In the last case " a , ,b," splits at the commas, and trimming and dropping blanks leaves a
    // and b.
    const Case cases[] = {
        {"nothing set", {}, {}},
        {"the test set-up",
         {{"http_proxy", closed}, {"https_proxy", closed}, {"ALL_PROXY", closed}, {"no_proxy", "127.0.0.1,localhost"}},
         {closed, closed, closed, {"127.0.0.1", "localhost"}}},
        {"lower case wins", {{"all_proxy", "http://a:1"}, {"ALL_PROXY", "http://b:2"}}, {"http://a:1", {}, {}, {}}},
        {"HTTP_PROXY is ignored", {{"HTTP_PROXY", closed}}, {}},
        {"HTTPS_PROXY counts", {{"HTTPS_PROXY", closed}}, {{}, {}, closed, {}}},
        {"empty counts as unset", {{"https_proxy", ""}, {"HTTPS_PROXY", closed}}, {{}, {}, closed, {}}},
        {"blank hosts are dropped", {{"NO_PROXY", " a , ,b,"}}, {{}, {}, {}, {"a", "b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settings_for(c.environment), c.expected);
    }
}

}  // namespace
}  // namespace shell
