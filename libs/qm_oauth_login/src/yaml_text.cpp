/*
 * Reads a mapping entry as text only when YAML would type it as a string. yaml_text finds the
 * scalar and looks at its tag; for a plain scalar, reads_as_non_text tries the null, boolean,
 * integer and float spellings in turn.
 */
#include "yaml_text.hpp"

#include <array>

namespace qm_oauth_login {

namespace {

bool all_of(std::string_view text, std::string_view allowed) {
    return !text.empty() && text.find_first_not_of(allowed) == std::string_view::npos;
}

bool is_one_of(std::string_view text, std::initializer_list<std::string_view> words) {
    for (std::string_view word : words) {
        if (text == word)
            return true;
    }
    return false;
}

std::string_view without_sign(std::string_view text) {
    // Removes one sign at most, so "+-5" keeps its minus and fails the digit tests.
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    return text;
}

// YAML 1.2 core schema: [-+]? ( \. [0-9]+ | [0-9]+ ( \. [0-9]* )? ) ( [eE] [-+]? [0-9]+ )?
bool is_decimal_float(std::string_view text) {
    text = without_sign(text);
    const auto exponent = text.find_first_of("eE");
    std::string_view mantissa = text.substr(0, exponent);
    // An exponent needs digits: "1e5" and "1e-5" pass, while "1e" leaves an empty rest, which
    // all_of rejects.
    if (exponent != std::string_view::npos && !all_of(without_sign(text.substr(exponent + 1)), "0123456789"))
        return false;
    const auto point = mantissa.find('.');
    if (point == std::string_view::npos)
        return all_of(mantissa, "0123456789");
    const std::string_view whole = mantissa.substr(0, point);
    const std::string_view fraction = mantissa.substr(point + 1);
    // Digits are needed on at least one side of the point: ".5" and "5." are floats, "." is text.
    if (whole.empty())
        return all_of(fraction, "0123456789");
    return all_of(whole, "0123456789") && (fraction.empty() || all_of(fraction, "0123456789"));
}

bool reads_as_non_text(std::string_view plain) {
    if (is_one_of(plain, {"", "~", "null", "Null", "NULL", "true", "True", "TRUE", "false", "False", "FALSE"}))
        return true;
    if (all_of(without_sign(plain), "0123456789"))
        return true;
    // The prefixed forms take no sign, so "0x1F" is a number but "-0x1F" stays text.
    if (plain.starts_with("0o") && all_of(plain.substr(2), "01234567"))
        return true;
    if (plain.starts_with("0x") && all_of(plain.substr(2), "0123456789abcdefABCDEF"))
        return true;
    if (is_one_of(without_sign(plain), {".inf", ".Inf", ".INF"}) || is_one_of(plain, {".nan", ".NaN", ".NAN"}))
        return true;
    return is_decimal_float(plain);
}

}  // namespace

std::optional<std::string> yaml_text(const YAML::Node& mapping, std::string_view key) {
    if (!mapping.IsDefined() || !mapping.IsMap())
        return std::nullopt;
    // Lookup through a const node adds nothing to the mapping; a missing key gives an undefined
    // node, caught below.
    const YAML::Node value = mapping[std::string(key)];
    if (!value.IsDefined() || !value.IsScalar())
        return std::nullopt;
    // A quoted or explicitly tagged scalar is a string whatever it spells; "?" marks a plain scalar.
    if (value.Tag() == "?" && reads_as_non_text(value.Scalar()))
        return std::nullopt;
    if (value.Tag() != "?" && value.Tag() != "!" && value.Tag() != "tag:yaml.org,2002:str")
        return std::nullopt;
    return value.Scalar();
}

}  // namespace qm_oauth_login
