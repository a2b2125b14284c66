/*
 * Checks the fixed list of home sites and the rule that picks the icon sources: a loopback origin
 * with a port replaces the product addresses, and the other origins tried here leave them in
 * place.
 */
#include "app/parts/homes/home_sites.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

using app::parts::homes::icon_sources_for;

TEST(HomeSites, thirty_seven_distinct_domains) {
    const auto sites = app::parts::homes::home_sites();
    ASSERT_EQ(sites.size(), 37u);
    // A set drops duplicates, so an equal size proves that no domain is listed twice.
    EXPECT_EQ(std::set<std::string_view>(sites.begin(), sites.end()).size(), 37u);
    EXPECT_EQ(sites[19], "linkedin.com");
}

TEST(HomeSites, only_a_loopback_origin_overrides_the_product_sources) {
    struct Case {
        const char* origin;
        const char* site_prefix;
        const char* favicon_service;
    };
    // The near misses matter most: a host name that merely begins with the loopback address, a
    // private network address and a loopback origin whose port is blank.
    const Case cases[] = {
        {"http://127.0.0.1:8123", "http://127.0.0.1:8123/", "http://127.0.0.1:8123/favicon-service?sz=64&domain="},
        {nullptr, "https://", "https://www.google.com/s2/favicons?sz=64&domain="},
        {"", "https://", "https://www.google.com/s2/favicons?sz=64&domain="},
        {"http://127.0.0.1:8123.example.com", "https://", "https://www.google.com/s2/favicons?sz=64&domain="},
        {"http://10.0.0.1:80", "https://", "https://www.google.com/s2/favicons?sz=64&domain="},
        {"http://127.0.0.1:", "https://", "https://www.google.com/s2/favicons?sz=64&domain="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.origin ? c.origin : "(unset)");
        const auto sources = icon_sources_for(c.origin);
        EXPECT_EQ(sources.site_prefix, c.site_prefix);
        EXPECT_EQ(sources.favicon_service, c.favicon_service);
    }
}

}  // namespace
