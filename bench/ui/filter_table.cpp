/*
 * Renders a table of generated rows, narrowed by a case-insensitive search in the company name.
 * Typing sets the filter signal, and filter_table() reads it to choose the rows that become keyed
 * components. make_rows() takes its size from row_count, so set_row_count() has to be called
 * before the first render.
 */
#include "filter_table.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ui/hooks.hpp"
#include "ui/html.hpp"

using namespace ui::html;

namespace bench {

namespace {

struct Row {
    std::string id;
    std::string company;
    std::string title;
    std::string status;
    // Lowered once in make_rows(), so that filtering lowers just the needle and not each company
    // again.
    std::string company_lower;
};

std::size_t row_count = 10000;

std::vector<std::shared_ptr<const Row>> make_rows() {
    std::vector<std::shared_ptr<const Row>> rows;
    rows.reserve(row_count);
    for (std::size_t i = 0; i < row_count; ++i) {
        char id[24];
        std::snprintf(id, sizeof id, "%05zu", i);
        Row row{
            id, std::string("Company ") + id, "Engineer " + std::to_string(i % 97), i % 3 ? "Applied" : "Pending", {}};
        row.company_lower = row.company;
        // std::tolower is undefined for negative values other than EOF, hence the unsigned char
        // parameter.
        std::transform(row.company_lower.begin(), row.company_lower.end(), row.company_lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        rows.push_back(std::make_shared<const Row>(std::move(row)));
    }
    return rows;
}

struct RowProps {
    std::shared_ptr<const Row> row;
    // Compares the pointers, not the texts: two props are equal when they share one Row.
    bool operator==(const RowProps&) const = default;
};

ui::Node table_row(const RowProps& props) {
    const Row& row = *props.row;
    return tr()(td()(row.id), td()(row.company), td()(row.title), td()(row.status),
                td()(a().attr("href", "/usr/job/job_application/" + row.id)("Edit")));
}

}  // namespace

void set_row_count(std::size_t count) {
    row_count = count;
}

ui::Node filter_table() {
    const auto& rows = ui::use_hook(make_rows);
    auto filter = ui::use_signal(std::string());
    std::string needle = filter.get();
    std::transform(needle.begin(), needle.end(), needle.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::vector<ui::Node> shown;
    shown.reserve(rows.size());
    for (const auto& row : rows) {
        // An empty needle is found at position 0, so an empty filter shows every row.
        if (row->company_lower.find(needle) == std::string::npos)
            continue;
        shown.push_back(ui::component(table_row, RowProps{row}).key(row->id));
    }
    return div().cls("container mt-4")(
        input().id("filter").cls("form-control").value(filter.get()).on_input([filter](const ui::Event& event) {
            filter.set(event.value);
        }),
        table().cls("table table-bordered")(tbody().id("rows")(std::move(shown))));
}

}  // namespace bench
