/*
 * Renders the page frame that the lists share, from state its caller owns. Typing goes out through
 * the search signal, while the note, header, widths and row callback come in ready made, so
 * nothing here loads or filters rows. The shares in `widths` become column styles, and they must
 * come in the order of the header's cells, Edit first.
 */
#include "app/parts/job_application/list_page.hpp"

#include <cstdio>

#include "qm_string_utils/string_utils.hpp"
#include "qm_toast/toast.hpp"
#include "ui/html.hpp"
#include "ui/windowed.hpp"

namespace app::parts::job_application::list_page {

namespace {

// A share of 0.125 gives "12.50%". The result must stay under 16 characters, because `size` is the
// length snprintf wanted, not what fitted; shares from 0 to 1 need at most seven.
std::string percent(double share) {
    char text[16];
    const int size = std::snprintf(text, sizeof text, "%.2f%%", share * 100);
    return {text, static_cast<std::size_t>(size)};
}

}  // namespace

ui::Node list_layout(const ui::Signal<std::string>& search, const ListNote& note, ui::Node header,
                     const std::vector<double>& widths, std::size_t count,
                     const std::function<ui::Node(std::size_t)>& row, const ui::Signal<qm_toast::ToastState>& toast) {
    using namespace ui::html;
    // The input is not given the signal's value, so trimming does not take away a space the user
    // has just typed between two words.
    auto search_row = div().cls("row mb-5")(div().cls("col-md-6")(
        input()
            .cls("form-control")
            .attr("placeholder", "Start typing to search ...")
            .on_input([search](const ui::Event& e) { search.set(std::string(qm_string_utils::trim(e.value))); })));
    // Beside the search box, after it, so that the table keeps its place (and its scroll) as the note comes and
    // goes.
    if (!note.text.empty())
        search_row(div().cls("col-md-6")(div()
                                             .id("list-note")
                                             .cls(note.failed ? "alert alert-warning mb-0" : "form-text")
                                             .attr("role", "status")(note.text)));
    // With the fixed table layout these col elements set the widths, so rows drawn later while
    // scrolling cannot shift the columns.
    std::vector<ui::Node> columns;
    for (const double share : widths)
        columns.push_back(ui::html::el("col").style("width: " + percent(share) + ";"));
    return div().cls("container mt-4")(
        std::move(search_row),
        div().cls("table-responsive-sm")(table()
                                             .cls("table table-bordered")
                                             .style("table-layout: fixed; overflow-wrap: anywhere;")(
                                                 ui::html::el("colgroup")(std::move(columns)),
                                                 thead()(std::move(header)), ui::windowed(tbody(), count, row, "tr"))),
        ui::component(qm_toast::Toast, qm_toast::ToastProps{toast}));
}

}  // namespace app::parts::job_application::list_page
