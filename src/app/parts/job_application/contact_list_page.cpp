#include "app/parts/job_application/contact_list_page.hpp"

#include <array>

#include "app/common/shared/route.hpp"
#include "app/parts/job_application/contact_search.hpp"
#include "app/parts/job_application/list_page.hpp"
#include "operations/contacts_op.hpp"
#include "qm_logger/logger.hpp"
#include "ui/html.hpp"
#include "ui/router.hpp"

namespace app::parts::job_application {
namespace {

using app::common::shared::Route;

struct ContactList {
    using Row = Contact;
    static constexpr auto kQuery = &operations::contacts_op::get_contacts;
    static constexpr std::string_view kModule = "zelvora_desktop_free::app::parts::job_application::contact_list_page";
    static constexpr std::string_view kFunction = "ContactList";
    static constexpr std::string_view kRows = "Contacts";
    static constexpr std::array<list_page::Column<Contact>, 5> kColumns = {{
        {.caption = "Name", .id = "searchName", .placeholder = "Name", .cell = &Contact::contact_name},
        {.caption = "Company", .id = "searchCompany", .placeholder = "Company", .cell = &Contact::contact_company},
        {.caption = "Title", .id = "searchTitle", .placeholder = "Title", .cell = &Contact::contact_title},
        {.caption = "Email", .id = "searchEmail", .placeholder = "Email", .cell = &Contact::contact_email},
        {.caption = "Phone Number", .id = "searchPhone", .placeholder = "Phone", .cell = &Contact::contact_phone},
    }};
    static constexpr auto kKey = &Contact::contact_id;

    static ui::Node row(const list_page::RowProps<Contact>& props) {
        using namespace ui::html;
        const Contact& c = props.row;
        return tr()(td()(ui::link(Route{app::common::shared::route::ContactEditHomeContainer{c.contact_id}})
                             .cls("btn btn-sm btn-primary")("Edit")),
                    td()(c.contact_name), td()(c.contact_company), td()(c.contact_title), td()(c.contact_email),
                    td()(c.contact_phone));
    }
};

}  // namespace

ui::Node ContactListContent() {
    const auto search = ui::use_signal(std::string());
    qm_logger::log(qm_logger::kVerbose, ContactList::kModule, ContactList::kFunction, [&] {
        return "Search Pattern " + search.peek() + ". Size " + std::to_string(search.peek().size());
    });
    return list_page::list_content<ContactList>(search);
}

}  // namespace app::parts::job_application
