#include "app/parts/job_application/contact_search.hpp"

#include "operations/contacts_op.hpp"
#include "ui/html.hpp"

#include <algorithm>

namespace app::parts::job_application {

ui::Task<base::Result<std::vector<Contact>>> find_contacts(std::string search, std::string user_id) {
    auto found = co_await ui::background(&operations::get_contacts, std::move(search), std::move(user_id),
                                         std::optional<std::size_t>());
    co_return found;
}

namespace {

std::string option_text(const Contact& contact) {
    return contact.contact_name + " - " + contact.contact_company;
}

}  // namespace

std::vector<ui::Node> contact_options(const std::vector<Contact>& contacts, std::string_view selected) {
    using namespace ui::html;
    const bool listed = std::any_of(contacts.begin(), contacts.end(),
                                    [&](const Contact& contact) { return contact.contact_id == selected; });
    std::vector<ui::Node> options;
    options.reserve(contacts.size() + 1);
    options.push_back(option().attr("value", "None").selected(!listed));
    for (const Contact& contact : contacts)
        options.push_back(
            option().attr("value", contact.contact_id).selected(contact.contact_id == selected)(option_text(contact)));
    return options;
}

ui::OptionList contact_choices(const std::vector<Contact>& contacts) {
    std::vector<ui::Choice> choices;
    choices.reserve(contacts.size() + 1);
    choices.push_back({"None", ""});
    for (const Contact& contact : contacts)
        choices.push_back({contact.contact_id, option_text(contact)});
    return ui::OptionList(std::move(choices));
}

}  // namespace app::parts::job_application
