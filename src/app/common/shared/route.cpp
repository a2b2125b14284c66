#include "app/common/shared/route.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <source_location>
#include <type_traits>
#include <utility>
#include <vector>

#include "qm_string_utils/string_utils.hpp"

namespace app::common::shared {
namespace {

struct RouteSpec {
    std::string_view name;
    std::string_view pattern;
};

// The name of route R: its type's name without the namespace, read from the compiler's name of this function
// ("... [with R = app::common::shared::route::Home; ...]").
template <typename R>
consteval std::string_view route_name() {
    const std::string_view signature = std::source_location::current().function_name();
    const auto start = signature.find("R = ") + 4;
    const auto type = signature.substr(start, signature.find_first_of(";]", start) - start);
    return type.substr(type.rfind("::") + 2);
}

template <std::size_t... I>
constexpr std::array<RouteSpec, sizeof...(I)> specs_of(std::index_sequence<I...>) {
    return {{{route_name<std::variant_alternative_t<I, Route>>(), std::variant_alternative_t<I, Route>::kPattern}...}};
}

// In the order of the Route alternatives, which is also the matching order.
constexpr auto kRoutes = specs_of(std::make_index_sequence<std::variant_size_v<Route>>{});

// A page carries a field exactly when its pattern has a parameter.
template <std::size_t... I>
constexpr bool fields_follow_patterns(std::index_sequence<I...>) {
    return ((std::is_empty_v<std::variant_alternative_t<I, Route>> ==
             (std::variant_alternative_t<I, Route>::kPattern.find(':') == std::string_view::npos)) &&
            ...);
}
static_assert(fields_follow_patterns(std::make_index_sequence<std::variant_size_v<Route>>{}));

// A pattern segment: a fixed text (possibly empty) or, after ":", a parameter name.
struct Segment {
    std::string_view text;
    bool dynamic = false;
};

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const auto end = text.find(separator, start);
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return pieces;
        start = end + 1;
    }
}

std::vector<Segment> segments_of(std::string_view pattern) {
    std::vector<Segment> segments;
    for (const auto piece : split(pattern.substr(1), '/')) {
        if (piece.starts_with(':'))
            segments.push_back({piece.substr(1), true});
        else
            segments.push_back({piece, false});
    }
    return segments;
}

template <std::size_t I>
Route make_alternative(std::string parameter) {
    using Alternative = std::variant_alternative_t<I, Route>;
    if constexpr (std::is_empty_v<Alternative>)
        return Alternative{};
    else
        return Alternative{std::move(parameter)};
}

template <std::size_t... I>
Route make_route(std::size_t index, std::string parameter, std::index_sequence<I...>) {
    static constexpr std::array<Route (*)(std::string), sizeof...(I)> makers{&make_alternative<I>...};
    return makers[index](std::move(parameter));
}

// "%" and two hex digits give one byte; any other "%" stays. Bytes that are not UTF-8 leave the piece as it came.
std::string percent_decode(std::string_view piece) {
    std::string decoded = qm_string_utils::percent_decode(piece);
    return qm_string_utils::is_valid_utf8(decoded) ? decoded : std::string(piece);
}

// A path parameter keeps every printable ASCII character but the blank and `"#<>?^`{}`. "/" and "%" stay too, so
// a parameter holding them does not come back from its path.
constexpr std::string_view kKeptInParameter = "!$%&'()*+,/:;=@[\\]|";

struct FailedMatch {
    std::size_t route;
    std::string reason;
};

std::string describe(const std::vector<FailedMatch>& failures) {
    std::string text = "Route did not match:\nAttempted Matches:\n";
    for (std::size_t i = 0; i < failures.size(); ++i) {
        const auto& spec = kRoutes[failures[i].route];
        text += std::to_string(i + 1) + ") Route '" + std::string(spec.name) + "' ('" + std::string(spec.pattern) +
                "') did not match:\n" + failures[i].reason + "\n";
    }
    return text;
}

std::string join(const std::vector<std::string>& pieces, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < pieces.size(); ++i) {
        if (i > from)
            text += '/';
        text += pieces[i];
    }
    return text;
}

}  // namespace

std::string route_to_path(const Route& route) {
    std::string path;
    for (const auto& segment : segments_of(kRoutes[route.index()].pattern))
        path += "/" + (segment.dynamic ? qm_string_utils::percent_encode(
                                             std::visit([](const auto& page) { return route_parameter(page); }, route),
                                             kKeptInParameter)
                                       : std::string(segment.text));
    return path;
}

base::Result<Route> parse_route(std::string_view path) {
    const bool rooted = path.starts_with('/');
    // 1. Fragment and query name no route.
    path = path.substr(0, path.find('#'));
    path = path.substr(0, path.find('?'));
    // 2. One trailing "/" is dropped.
    if (path.ends_with('/'))
        path.remove_suffix(1);
    if (!rooted)
        return base::Error(describe({}));

    std::vector<std::string> pieces;
    const auto raw_pieces = split(path, '/');
    for (std::size_t i = 1; i < raw_pieces.size(); ++i)
        pieces.push_back(percent_decode(raw_pieces[i]));

    std::vector<FailedMatch> failures;
    // Routes that share their first static segment compare it once: after one mismatch the rest are skipped.
    std::optional<std::string_view> rejected_first;
    for (std::size_t index = 0; index < kRoutes.size(); ++index) {
        const auto segments = segments_of(kRoutes[index].pattern);
        if (rejected_first && !segments.front().dynamic && segments.front().text == *rejected_first)
            continue;

        std::size_t next = 0;
        std::string parameter;
        bool matched = true;
        for (std::size_t s = 0; s < segments.size() && matched; ++s) {
            const auto& segment = segments[s];
            if (segment.dynamic) {
                if (next == pieces.size()) {
                    failures.push_back(
                        {index, "Dynamic segment '(" + std::string(segment.text) + ":String)' was missing"});
                    matched = false;
                } else {
                    parameter = pieces[next++];
                }
            } else if (segment.text.empty()) {
                // An empty static segment consumes nothing.
            } else if (next == pieces.size()) {
                matched = false;  // The path ran out: no entry for this route.
            } else if (pieces[next] != segment.text) {
                // The wording, comma-less "did not match instead found" included, is the router's own: keep it.
                failures.push_back({index, "Static segment '" + std::string(segment.text) +
                                               "' did not match instead found '" + pieces[next] + "'"});
                if (s == 0)
                    rejected_first = segment.text;
                matched = false;
            } else {
                ++next;
            }
        }
        if (!matched)
            continue;
        if (next < pieces.size()) {
            failures.push_back({index, "Found additional trailing segments: " + join(pieces, next)});
            continue;
        }
        return make_route(index, std::move(parameter), std::make_index_sequence<std::variant_size_v<Route>>{});
    }
    return base::Error(describe(failures));
}

}  // namespace app::common::shared
