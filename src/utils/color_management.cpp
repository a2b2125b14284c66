/*
 * Picks a readable text colour by turning colours into luminances and comparing contrast ratios.
 * Each colour string is split into hex pairs, blended over white, linearised and weighted into one
 * number. The choice of text colour runs that path for the background and again for each
 * candidate.
 */
#include "utils/color_management.hpp"

#include <qm_string_utils/string_utils.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace utils::color_management {
namespace {

// Two bytes as an unsigned hex number ("+" and one digit also reads); 255 when they do not read.
double channel(std::string_view pair) {
    if (pair[0] == '+') {
        const auto digit = qm_string_utils::hex_digit_value(pair[1]);
        return digit ? *digit : 255;
    }
    const auto high = qm_string_utils::hex_digit_value(pair[0]);
    const auto low = qm_string_utils::hex_digit_value(pair[1]);
    return high && low ? *high * 16 + *low : 255;
}

double linearise(double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double relative_luminance(std::string_view color) {
    // For "" or "##" the search gives npos; the clamp to size() then removes the whole text, which
    // ends up as white.
    color.remove_prefix(std::min(color.find_first_not_of('#'), color.size()));
    // This length check guarantees that channel, which indexes two characters unchecked, gets full
    // pairs.
    if (color.size() != 6 && color.size() != 8)
        return 1.0;
    const double alpha = color.size() == 8 ? channel(color.substr(6, 2)) / 255.0 : 1.0;
    // The colour laid over white.
    const auto over_white = [&](std::size_t at) {
        // "#ff000080" has alpha 128/255 = 0.502: red stays 1, green and blue become 0.498 and
        // linearise to 0.212, giving about 0.380.
        return linearise(channel(color.substr(at, 2)) / 255.0 * alpha + (1.0 - alpha));
    };
    return 0.2126 * over_white(0) + 0.7152 * over_white(2) + 0.0722 * over_white(4);
}

double contrast_ratio(double first_luminance, double second_luminance) {
    const auto [darker, lighter] = std::minmax(first_luminance, second_luminance);
    return (lighter + 0.05) / (darker + 0.05);
}

std::string_view best_text_color(std::string_view background) {
    const double luminance = relative_luminance(background);
    std::string_view best = kTextColorCandidates[0];
    double highest = 0.0;
    for (const auto candidate : kTextColorCandidates) {
        const double ratio = contrast_ratio(luminance, relative_luminance(candidate));
        if (ratio > highest) {
            highest = ratio;
            best = candidate;
        }
    }
    return best;
}

}  // namespace utils::color_management
