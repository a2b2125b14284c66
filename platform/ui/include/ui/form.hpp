#pragma once

// Forms: the record being edited lives in one Signal<Record>; each field binder is an input that shows its field
// and writes it back, one write per event.
//
//     auto job = ui::use_resource<JobApp>(load_job, props.id);
//     auto form = ui::use_form(job.value());        // follows the loaded record; edits stay in the form
//     ui::text_input(form, &JobApp::company).id("company").cls("form-control")
//     ui::number_input(form, &JobApp::requested_salary).id("salary").cls("form-control")
//     ui::checkbox(form, &JobApp::remote).id("remote").cls("form-check-input")
//     ... .on_click([form](const ui::Event&) { ui::spawn(save(form.peek())); })

#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/signal.hpp"

namespace ui {

template <typename Record>
class Form {
public:
    explicit Form(Record initial)
        : record(std::move(initial)), typed(std::make_shared<std::map<std::string, std::string>>()) {}

    // Reading in render subscribes the component.
    const Record& get() const { return record.get(); }
    const Record& peek() const { return record.peek(); }
    // A new record (a load, a reset): what the user typed into number fields is forgotten.
    void reset(Record value) const {
        typed->clear();
        record.set(std::move(value));
    }

    bool operator==(const Form& other) const { return record == other.record; }

    Signal<Record> record;
    // A number field's text as the user typed it, by field (the binders' own state).
    std::shared_ptr<std::map<std::string, std::string>> typed;
};

// A form owned by the component, starting with `initial`.
template <typename Record>
Form<Record> use_form(Record initial, const std::source_location& where = std::source_location::current()) {
    return use_hook([&] { return Form<Record>(std::move(initial)); }, where);
}

// A form that follows `source` (a resource's value): each time it holds a record other than the last one seen,
// the form is reset to it. Until the first record arrives the form holds Record{}.
template <typename Record>
Form<Record> use_form(const std::optional<Record>& source,
                      const std::source_location& where = std::source_location::current()) {
    struct Followed {
        Form<Record> form{Record{}};
        std::optional<Record> seen;
    };
    auto& followed = use_hook([] { return Followed{}; }, where);
    if (source && source != followed.seen) {
        followed.seen = source;
        followed.form.reset(*source);
    }
    return followed.form;
}

namespace detail {

template <typename T>
struct is_optional : std::false_type {
    using value_type = T;
};
template <typename T>
struct is_optional<std::optional<T>> : std::true_type {
    using value_type = T;
};

template <typename Number>
std::optional<Number> parse_number(std::string_view text) {
    Number value{};
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

template <typename Number>
std::string format_number(Number value) {
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

// Tells the fields of one record apart: a member pointer's bytes are the member's offset.
template <typename Record, typename Field>
std::string field_key(Field Record::*field) {
    return std::string(reinterpret_cast<const char*>(&field), sizeof field);
}

}  // namespace detail

// A text field (any input without a type, or chain `.attr("type", "email")`): the value is the field's text.
template <typename Record>
Node text_input(const Form<Record>& form, std::string Record::*field) {
    return html::input().value(form.get().*field).on_input([record = form.record, field](const Event& event) {
        record.update([&](Record& r) { r.*field = event.value; });
    });
}

// A date field: the field holds the input's "YYYY-MM-DD" text, empty when no date is chosen.
template <typename Record>
Node date_input(const Form<Record>& form, std::string Record::*field) {
    return html::input()
        .attr("type", "date")
        .value(form.get().*field)
        .on_change([record = form.record, field](const Event& event) {
            record.update([&](Record& r) { r.*field = event.value; });
        });
}

// A number field over an int or a double, or an optional of one (an empty field is nullopt; for a plain number,
// 0). The text as typed is shown while it means the field's value, so "1.50" is not turned into "1.5" mid-typing.
template <typename Record, typename Number>
Node number_input(const Form<Record>& form, Number Record::*field) {
    using Value = typename detail::is_optional<Number>::value_type;
    static_assert(std::is_arithmetic_v<Value>, "number_input binds an int or a double field, or an optional of one");
    const auto parse = [](std::string_view text) -> Number {
        auto parsed = detail::parse_number<Value>(text);
        if constexpr (detail::is_optional<Number>::value) {
            return parsed;
        } else {
            return parsed.value_or(Value{});
        }
    };
    const Number& current = form.get().*field;
    const auto key = detail::field_key(field);
    std::string shown;
    if (auto typed = form.typed->find(key); typed != form.typed->end() && parse(typed->second) == current) {
        shown = typed->second;
    } else if constexpr (detail::is_optional<Number>::value) {
        shown = current ? detail::format_number(*current) : std::string();
    } else {
        shown = detail::format_number(current);
    }
    return html::input()
        .attr("type", "number")
        .value(std::move(shown))
        .on_input([record = form.record, typed = form.typed, field, key, parse](const Event& event) {
            (*typed)[key] = event.value;
            record.update([&](Record& r) { r.*field = parse(event.value); });
        });
}

struct SelectOption {
    std::string value;
    std::string label;
};

// A select over a text field; the option whose value is the field's is selected.
template <typename Record>
Node select_input(const Form<Record>& form, std::string Record::*field, const std::vector<SelectOption>& options) {
    const std::string& current = form.get().*field;
    std::vector<Node> items;
    items.reserve(options.size());
    for (const auto& option : options)
        items.push_back(html::option().attr("value", option.value).selected(option.value == current)(option.label));
    return html::select().on_change([record = form.record, field](const Event& event) {
        record.update([&](Record& r) { r.*field = event.value; });
    })(std::move(items));
}

// A checkbox over a bool field.
template <typename Record>
Node checkbox(const Form<Record>& form, bool Record::*field) {
    return html::input()
        .attr("type", "checkbox")
        .checked(form.get().*field)
        .on_change([record = form.record, field](const Event& event) {
            record.update([&](Record& r) { r.*field = event.value == "true"; });
        });
}

}  // namespace ui
