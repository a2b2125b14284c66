#include "app/parts/job_application/list_page.hpp"

#include "qm_string_utils/string_utils.hpp"
#include "ui/html.hpp"
#include "ui/windowed.hpp"

namespace app::parts::job_application::list_page {

ui::Node list_layout(const ui::Signal<std::string>& search, ui::Node header, std::size_t count,
                     const std::function<ui::Node(std::size_t)>& row) {
    using namespace ui::html;
    return div().cls("container mt-4")(
        div().cls("row mb-5")(div().cls("col-md-6")(
            input()
                .cls("form-control")
                .attr("placeholder", "Start typing to search ...")
                .on_input([search](const ui::Event& e) { search.set(std::string(qm_string_utils::trim(e.value))); }))),
        div().cls("table-responsive-sm")(
            table().cls("table table-bordered")(thead()(std::move(header)), ui::windowed(tbody(), count, row, "tr"))));
}

}  // namespace app::parts::job_application::list_page
