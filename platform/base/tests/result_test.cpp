/*
 * Checks how errors and values leave a Result, and that asking for the wrong one ends the process.
 * Small helpers return Results and pass failures up through TRY, so a test sees an inner error in
 * the outer function's Result. The death cases call the helpers directly, with input that puts the
 * Result in the state opposite to the one asked for.
 */
#include <base/result.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

base::Result<int> parse_digit(char c) {
    if (c < '0' || c > '9')
        return base::Error(std::string("not a digit: ") + c, 22);
    return c - '0';
}

base::Result<int> sum_of_digits(char a, char b) {
    // A failure here returns at once, so the second character is parsed only after the first
    // succeeds.
    int first = TRY(parse_digit(a));
    int second = TRY(parse_digit(b));
    return first + second;
}

base::Result<void> check_positive(int n) {
    if (n <= 0)
        return base::Error("not positive");
    return {};
}

base::Result<int> positive_twice(int n) {
    // With no value to yield, TRY stands as a plain statement; for 0 it returns the error before
    // the doubling.
    TRY(check_positive(n));
    return 2 * n;
}

TEST(Result, try_propagates_first_error_and_keeps_code) {
    EXPECT_EQ(sum_of_digits('3', '4').value(), 7);
    auto failed = sum_of_digits('3', 'x');
    ASSERT_TRUE(failed.is_error());
    EXPECT_EQ(failed.error().text(), "not a digit: x");
    EXPECT_EQ(failed.error().code(), 22);
}

TEST(Result, void_results_propagate) {
    EXPECT_EQ(positive_twice(4).value(), 8);
    EXPECT_EQ(positive_twice(0).error().text(), "not positive");
}

TEST(Result, holds_move_only_values) {
    base::Result<std::unique_ptr<int>> boxed = std::make_unique<int>(5);
    // Moves the pointer out, as a copy would not compile; boxed still counts as a success but now
    // holds null.
    auto owned = boxed.release_value();
    EXPECT_EQ(*owned, 5);
}

TEST(Result, prefix_keeps_code) {
    auto error = base::Error("disk full", 13).with_prefix("Error saving: ");
    EXPECT_EQ(error.text(), "Error saving: disk full");
    EXPECT_EQ(error.code(), 13);
}

base::Result<std::vector<std::string>> three_words() {
    return std::vector<std::string>{"a", "b", "c"};
}

// The sanitizer build catches a range-for over a value that dies with its temporary Result.
TEST(Result, value_of_a_temporary_outlives_the_result) {
    std::string joined;
    for (const auto& word : three_words().value())
        joined += word;
    EXPECT_EQ(joined, "abc");
}

// This test target is built with NDEBUG, as in Release: the checks hold without assert().
TEST(ResultDeathTest, value_of_an_error_and_error_of_a_value_end_the_program_in_every_build) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below must not capture.
        void (*misuse)();
        // A regular expression matched against stderr, hence the escaped parentheses below.
        const char* message;
    };
    const Case cases[] = {
        {"value of an error", [] { (void)parse_digit('x').value(); }, "value\\(\\) of a failed Result: not a digit: x"},
        {"moved value of an error", [] { (void)std::move(parse_digit('x')).value(); },
         "value\\(\\) of a failed Result"},
        {"void value of an error", [] { check_positive(0).value(); }, "value\\(\\) of a failed Result: not positive"},
        {"error of a value", [] { (void)parse_digit('1').error(); }, "error\\(\\) of a successful Result"},
        {"void error of a success", [] { (void)check_positive(1).error(); }, "error\\(\\) of a successful Result"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The misuse runs in a child process, so its abort() leaves the loop free to go on.
        EXPECT_DEATH(c.misuse(), c.message);
    }
}

}  // namespace
