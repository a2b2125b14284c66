/*
 * Checks how calls into the page's script are written and how their answers are read back. The
 * call text is compared directly, while the answers need a page: a component spawns a coroutine,
 * the harness answers its scripts from a fixed table, and the coroutine records what it got in a
 * shared list that the test compares at the end.
 */
#include "ui/js.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ui/hooks.hpp"
#include "ui/testing/page_harness.hpp"

namespace {

TEST(Js, calls_carry_their_arguments_as_json_literals) {
    // Inside a double-quoted JSON literal the single quotes, the parentheses and the tag are plain
    // characters, so the value cannot end its string early.
    EXPECT_EQ(ui::js_call("document.documentElement.style.setProperty", "--bg", "red'); alert(1); ('</script>"),
              R"(document.documentElement.style.setProperty("--bg","red'); alert(1); ('</script>"))");
    EXPECT_EQ(ui::js_call("app.show", 1, true, std::vector<int>{2, 3}, std::map<std::string, double>{{"a", 0.5}}),
              R"(app.show(1,true,[2,3],{"a":0.5}))");
    EXPECT_EQ(ui::js_call("reset"), "reset()");
}

TEST(JsDeathTest, a_call_to_anything_but_a_function_name_is_refused) {
    for (const char* name : {"alert(1);f", "a..b", "1a", "", "a."}) {
        SCOPED_TRACE(name);
        EXPECT_DEATH((void)ui::js_call(name), "takes a function's name or dotted path");
    }
}

std::vector<std::string> seen;

ui::Task<> read_answers() {
    auto width = co_await ui::eval_as<int>("window.innerWidth");
    seen.push_back(width ? std::to_string(*width) : width.error().text());
    // The answer is a JSON string, which does not read as an int, so the result holds an error.
    auto wrong = co_await ui::eval_as<int>("document.title");
    seen.push_back(wrong ? "a number" : "error");
    auto called = co_await ui::call_js("app.ping", "x");
    seen.push_back(called ? *called : called.error().text());
}

ui::Node asking() {
    ui::use_hook([] {
        ui::spawn(read_answers());
        return true;
    });
    return {};
}

TEST(Js, eval_as_reads_the_answer_as_its_type) {
    seen.clear();
    ui::testing::PageHarness page(asking);
    page.answer_evals_with([](std::string_view script) {
        const std::map<std::string_view, std::string> answers{
            {"window.innerWidth", "1024"}, {"document.title", "\"Zelvora\""}, {R"(app.ping("x"))", "\"pong\""}};
        // at() throws for a script that is not in the table, so the keys must match the scripts to
        // the letter, including the call text built for app.ping.
        return ui::EvalResult(answers.at(script));
    });
    page.connect();
    page.settle();
    EXPECT_EQ(seen, (std::vector<std::string>{"1024", "error", "\"pong\""}));
}

}  // namespace
