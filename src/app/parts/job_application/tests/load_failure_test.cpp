#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <qm_dbutils/sqlite_adapter.hpp>
#include <test_support/odd_files.hpp>

#include "app_databases.hpp"
#include "dot/common.hpp"
#include "routed_page.hpp"
#include "shown_toast.hpp"

namespace app::parts::job_application {
namespace {

using ui::testing::by_attribute;

// A job-search database that cannot be opened: each job page says so in a caution toast that names the file,
// instead of showing empty forms and lists as if nothing were stored.
TEST(JobPagesLoadFailure, each_page_names_the_database_it_cannot_read) {
    test_support::local_app_data();
    const std::filesystem::path file = std::filesystem::path(dot::common::JOB_APPS_DATABASE_DIR.get()) /
                                       qm_dbutils::database_file_name("qm_JobApplication");
    // Once the process has opened its database, it keeps it for good.
    if (std::filesystem::exists(file))
        GTEST_SKIP() << "the job-search database of this process is open already; this test runs in a process of "
                        "its own, as CTest runs it";

    struct Breakage {
        const char* name;
        std::function<void()> place;
    };
    const Breakage breakages[] = {
        {"random bytes", [&] { std::ofstream(file, std::ios::binary) << std::string(8192, '\x5a'); }},
        {"a folder", [&] { test_support::place_odd_file(file, test_support::OddFile::Folder); }},
        {"a pipe", [&] { test_support::place_odd_file(file, test_support::OddFile::Pipe); }},
    };
    struct Page {
        const char* path;
        const char* typed;  // lists load what a search finds; nullptr: the page loads when it opens
    };
    const Page pages[] = {
        {"/usr/job/job_application", nullptr},
        {"/usr/job/job_application/lf-j1", nullptr},
        {"/usr/contact/lf-c1", nullptr},
        {"/usr/job/interview/lf-j1", nullptr},
        {"/usr/job/interview/edit/lf-i1", nullptr},
        {"/usr/contact_list", "a"},
        {"/usr/job/application_list", "a"},
        {"/usr/job/interview_list", "a"},
    };
    for (const Breakage& breakage : breakages) {
        SCOPED_TRACE(breakage.name);
        ASSERT_NO_FATAL_FAILURE(breakage.place());
        for (const Page& at : pages) {
            SCOPED_TRACE(at.path);
            auto page = testing::open_routed<testing::page_outlets>(at.path, "lf-u1");
            if (at.typed != nullptr) {
                page->input(page->first(by_attribute("placeholder", "Start typing to search ...")), at.typed);
                page->settle();
            }
            const test_support::ShownToast toast = test_support::shown_toast(*page);
            EXPECT_EQ(toast.kind, "text-bg-warning") << toast;
            EXPECT_THAT(toast.message, ::testing::HasSubstr("'" + file.string() + "'"));
        }
        std::filesystem::remove_all(file);
    }
}

}  // namespace
}  // namespace app::parts::job_application
