/*
 * Runs load_yaml on texts that must parse and on texts that must fail, checking the content of the
 * first group and the presence of an error text in the second.
 */
#include <qm_yaml_utils/yaml.hpp>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using qm_yaml_utils::load_yaml;

TEST(LoadYaml, returns_the_first_document) {
    struct Case {
        std::string_view text;
        std::string_view key;
        std::string_view expected;
    };
    // The second row repeats the key in both documents with different values, so "first" proves
    // which document came back.
    const Case cases[] = {
        {"prod:\n  client_id: abc\n  port: 8080\n", "prod", "abc"},
        {"---\nprod:\n  client_id: first\n---\nprod:\n  client_id: second\n", "prod", "first"},
        {"# settings\nprod: {client_id: \"x y\"}\n...\n", "prod", "x y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        base::Result<YAML::Node> node = load_yaml(c.text);
        ASSERT_TRUE(node.has_value()) << node.error().text();
        EXPECT_EQ((*node)[std::string(c.key)]["client_id"].as<std::string>(), c.expected);
        // Looking up an absent key gives an undefined node, not an exception.
        EXPECT_FALSE((*node)["missing"].IsDefined());
    }
}

// The top of a document need not be a map.
TEST(LoadYaml, scalar_and_sequence_documents) {
    base::Result<YAML::Node> scalar = load_yaml("just text");
    ASSERT_TRUE(scalar.has_value());
    EXPECT_EQ(scalar->as<std::string>(), "just text");

    base::Result<YAML::Node> sequence = load_yaml("- 1\n- 2\n");
    ASSERT_TRUE(sequence.has_value());
    EXPECT_EQ(sequence->size(), 2U);
}

TEST(LoadYaml, malformed_or_empty_texts_are_errors) {
    // The first two texts hold no document and meet load_yaml's own check for that; the others
    // fail in the parser.
    const std::string_view cases[] = {
        "",
        "# only a comment\n",
        "prod: [unclosed\n",
        "a: b: c\n",
        "{a: 1\n",
        "a: 1\n b: 2\n",
        "---\nprod: fine\n---\nprod: [broken\n",  // the second document is malformed
    };
    for (std::string_view text : cases) {
        SCOPED_TRACE(text);
        base::Result<YAML::Node> node = load_yaml(text);
        ASSERT_TRUE(node.is_error());
        EXPECT_FALSE(node.error().text().empty());
    }
}

}  // namespace
