// The page of the browser tests of shared option lists: two selects of one list, one at the top and one below a
// gap taller than the screen, and a button that gives them a shorter list.

#include <string>
#include <vector>

#include "test_pages.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/option_list.hpp"

using namespace ui::html;

namespace ui_test {

ui::Node option_lists_page() {
    static const ui::OptionList kPeople(std::vector<ui::Choice>{{"a", "Ann"}, {"b", "Bob"}, {"c", "Cy"}});
    static const ui::OptionList kFewer(std::vector<ui::Choice>{{"a", "Ann"}, {"c", "Cy"}});
    const auto fewer = ui::use_signal(false);
    const auto far_value = ui::use_signal(std::string("c"));
    const auto& people = fewer.get() ? kFewer : kPeople;
    return div()(button().id("fewer").on_click([fewer](const ui::Event&) { fewer.set(true); })("fewer"),
                 span().id("far-value")(far_value.get()), select().id("near").options(people).value("a"),
                 div().style("height: 3000px")("gap"),
                 select().id("far").options(people).value(far_value.get()).on_change([far_value](const ui::Event& e) {
                     far_value.set(e.value);
                 }));
}

}  // namespace ui_test
