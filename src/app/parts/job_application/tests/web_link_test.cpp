/*
 * Checks is_web_address against a table of addresses: http and https pass in either letter case,
 * while other schemes, a leading blank or a missing "//" fail.
 */
#include "app/parts/job_application/web_link.hpp"

#include <gtest/gtest.h>

namespace app::parts::job_application {
namespace {

TEST(WebLink, only_http_and_https_addresses_are_web_addresses) {
    struct Case {
        const char* address;
        bool web;
    };
    const Case cases[] = {
        {"https://jobs.example/1", true},
        {"http://jobs.example", true},
        {"HTTPS://Jobs.Example/1", true},
        {"javascript:alert(document.cookie)", false},
        {"JavaScript:alert(1)", false},
        {" javascript:alert(1)", false},
        {"java\tscript:alert(1)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"vbscript:msgbox(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://files.example/cv.pdf", false},
        {" https://jobs.example", false},
        {"https:jobs.example", false},
        {"//jobs.example/1", false},
        {"jobs.example/1", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // The comparison below prints only two booleans, so the trace tells which address failed.
        SCOPED_TRACE(c.address);
        EXPECT_EQ(is_web_address(c.address), c.web);
    }
}

}  // namespace
}  // namespace app::parts::job_application
