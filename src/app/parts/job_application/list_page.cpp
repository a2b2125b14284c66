#include "app/parts/job_application/list_page.hpp"

#include <cstdio>

#include "qm_string_utils/string_utils.hpp"
#include "ui/html.hpp"
#include "ui/windowed.hpp"

namespace app::parts::job_application::list_page {

namespace {

std::string percent(double share) {
    char text[16];
    const int size = std::snprintf(text, sizeof text, "%.2f%%", share * 100);
    return {text, static_cast<std::size_t>(size)};
}

}  // namespace

ui::Node list_layout(const ui::Signal<std::string>& search, ui::Node header, const std::vector<double>& widths,
                     std::size_t count, const std::function<ui::Node(std::size_t)>& row) {
    using namespace ui::html;
    std::vector<ui::Node> columns;
    for (const double share : widths)
        columns.push_back(ui::html::el("col").style("width: " + percent(share) + ";"));
    return div().cls("container mt-4")(
        div().cls("row mb-5")(div().cls("col-md-6")(
            input()
                .cls("form-control")
                .attr("placeholder", "Start typing to search ...")
                .on_input([search](const ui::Event& e) { search.set(std::string(qm_string_utils::trim(e.value))); }))),
        div().cls("table-responsive-sm")(table()
                                             .cls("table table-bordered")
                                             .style("table-layout: fixed; overflow-wrap: anywhere;")(
                                                 ui::html::el("colgroup")(std::move(columns)),
                                                 thead()(std::move(header)), ui::windowed(tbody(), count, row, "tr"))));
}

}  // namespace app::parts::job_application::list_page
