#include "app/parts/job_application/contact_list_page.hpp"

#include <array>

#include "app/common/shared/route.hpp"
#include "app/common/shared/ui_state.hpp"
#include "app/parts/job_application/contact_search.hpp"
#include "app/parts/job_application/list_page.hpp"
#include "operations/contacts_op.hpp"
#include "qm_logger/logger.hpp"
#include "ui/html.hpp"
#include "ui/router.hpp"

namespace app::parts::job_application {
namespace {

using app::common::shared::Route;

struct Column {
    const char* header;
    const char* input_id;
    const char* placeholder;
    std::string Contact::*field;
    list_page::Compare compare;
};

constexpr std::array<Column, 5> kColumns = {{
    {"Name", "searchName", "Name", &Contact::contact_name, list_page::Compare::BothLowered},
    {"Company", "searchCompany", "Company", &Contact::contact_company, list_page::Compare::BothLowered},
    {"Title", "searchTitle", "Title", &Contact::contact_title, list_page::Compare::BothLowered},
    {"Email", "searchEmail", "Email", &Contact::contact_email, list_page::Compare::BothLowered},
    {"Phone Number", "searchPhone", "Phone", &Contact::contact_phone, list_page::Compare::BothLowered},
}};

// The list's load, for the shared search.
struct ContactRows {
    using Row = Contact;
    static constexpr auto kQuery = &operations::contacts_op::get_contacts;
    static constexpr std::string_view kModule = "zelvora_desktop_free::app::parts::job_application::contact_list_page";
    static constexpr std::string_view kFunction = "ContactList";
    static constexpr std::string_view kRows = "Contacts";
};

struct RowProps {
    Contact contact;
    bool operator==(const RowProps&) const = default;
};

ui::Node contact_row(const RowProps& props) {
    using namespace ui::html;
    const Contact& c = props.contact;
    return tr()(td()(ui::link(Route{app::common::shared::route::ContactEditHomeContainer{c.contact_id}})
                         .cls("btn btn-sm btn-primary")("Edit")),
                td()(c.contact_name), td()(c.contact_company), td()(c.contact_title), td()(c.contact_email),
                td()(c.contact_phone));
}

}  // namespace

ui::Node ContactListContent() {
    using namespace ui::html;
    const auto user_id = ui::consume_context<app::common::shared::UIState>().user_id;
    const auto search = ui::use_signal(std::string());
    const auto contacts = list_page::use_searched_rows<ContactRows>(search, user_id);
    const auto& filters = list_page::use_filters<kColumns.size()>();

    qm_logger::log(qm_logger::kVerbose, ContactRows::kModule, ContactRows::kFunction, [&] {
        return "Search Pattern " + search.peek() + ". Size " + std::to_string(search.peek().size());
    });

    auto header = tr()(th()("Edit"));
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        header(list_page::filter_input(kColumns[i].header, nullptr, kColumns[i].input_id, kColumns[i].placeholder,
                                       filters[i]));
    const auto lowered = list_page::read_filters(filters);
    std::vector<const Contact*> shown;
    for (const Contact& contact : contacts.get())
        if (list_page::passes(contact, kColumns, lowered))
            shown.push_back(&contact);
    return list_page::list_layout(search, std::move(header), shown.size(),
                                  [&](std::size_t i) { return ui::component(contact_row, RowProps{*shown[i]}); });
}

}  // namespace app::parts::job_application
