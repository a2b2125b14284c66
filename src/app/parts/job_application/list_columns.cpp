#include "app/parts/job_application/list_columns.hpp"

#include "qm_string_utils/lower_case.hpp"
#include "ui/html.hpp"

namespace app::parts::job_application::list_page {

CellFilter::CellFilter(std::string_view typed) : lower_(qm_string_utils::to_lowercase(typed)) {}

bool CellFilter::passes(std::string_view stored, Compare compare) const {
    if (blank())
        return true;
    if (compare == Compare::BothLowered)
        return qm_string_utils::to_lowercase(stored).find(lower_) != std::string::npos;
    return stored.find(lower_) != std::string_view::npos;
}

ui::Node filter_input(const char* caption, const char* type, const char* id, const char* placeholder,
                      const ui::Signal<std::string>& filter) {
    using namespace ui::html;
    auto box = input();
    if (type != nullptr)
        box.attr("type", type);
    return th()(caption, std::move(box)
                             .cls("form-control")
                             .id(id)
                             .attr("placeholder", placeholder)
                             .value(filter.get())
                             .on_input([filter](const ui::Event& e) { filter.set(e.value); }));
}

ui::Node filter_select(const char* caption, const char* id, const std::vector<ui::SelectOption>& options, bool required,
                       const ui::Signal<std::string>& filter) {
    using namespace ui::html;
    std::vector<ui::Node> items;
    items.reserve(options.size() + 1);
    items.push_back(option().attr("value", ""));
    for (const auto& choice : options)
        items.push_back(option().attr("value", choice.value)(choice.label));
    auto box = select().cls("form-select").id(id);
    if (required)
        box.attr("required", "true").value(filter.get());
    return th()(caption,
                std::move(box).on_change([filter](const ui::Event& e) { filter.set(e.value); })(std::move(items)));
}

}  // namespace app::parts::job_application::list_page
