/*
 * Describes the contact list to the generic list page and starts it. ContactList supplies the
 * query, the columns and the drawing of a row, while ContactListContent creates the search text
 * and hands it to list_content, which builds the page from both.
 */
#include "app/parts/job_application/contact_list_page.hpp"

#include <array>

#include "app/common/shared/route.hpp"
#include "app/parts/job_application/contact_search.hpp"
#include "app/parts/job_application/list_page.hpp"
#include "operations/contacts_op.hpp"
#include "qm_logger/logger.hpp"
#include "records/contact.hpp"
#include "ui/html.hpp"
#include "ui/router.hpp"

namespace app::parts::job_application {
namespace {

using app::common::shared::Route;
using Column = list_page::Column<Contact>;

// Holds no state: its members are static, and the type itself is the argument that list_content is
// instantiated with.
struct ContactList {
    using Row = Contact;
    // Pointers to the member and to the query function let the generic page work without naming
    // Contact's fields itself.
    static constexpr auto kId = &Contact::contact_id;
    static constexpr auto kQuery = &operations::get_contacts;
    static constexpr std::array kTables = {records::kContactTable};
    static constexpr list_page::LogNames kLog = {"zelvora_desktop_free::app::parts::job_application::contact_list_page",
                                                 "ContactList", "Contacts"};
    // row() writes its cells in this same order, so a column moved or added here needs the same
    // change there, or values end up under the wrong heading.
    static constexpr std::array<Column, 5> kColumns = {
        Column::input("Name", nullptr, "searchName", "Name", &Contact::contact_name),
        Column::input("Company", nullptr, "searchCompany", "Company", &Contact::contact_company),
        Column::input("Title", nullptr, "searchTitle", "Title", &Contact::contact_title),
        Column::input("Email", nullptr, "searchEmail", "Email", &Contact::contact_email),
        Column::input("Phone Number", nullptr, "searchPhone", "Phone", &Contact::contact_phone),
    };

    static ui::Node row(const list_page::RowProps<Contact>& props) {
        using namespace ui::html;
        const Contact& c = props.row;
        // The Edit cell comes before the five data cells and has no entry in kColumns.
        return tr()(td()(ui::link(Route{app::common::shared::route::ContactEditHomeContainer{c.contact_id}})
                             .cls("btn btn-sm btn-primary")("Edit")),
                    td()(c.contact_name), td()(c.contact_company), td()(c.contact_title), td()(c.contact_email),
                    td()(c.contact_phone));
    }
};

}  // namespace

ui::Node ContactListContent() {
    const auto search = ui::use_signal(std::string());
    // Uses the names in ContactList::kLog, so that the page's module and function are spelled in
    // one place.
    qm_logger::log(qm_logger::kVerbose, ContactList::kLog.module, ContactList::kLog.function, [&] {
        return "Search Pattern " + search.peek() + ". Size " + std::to_string(search.peek().size());
    });
    return list_page::list_content<ContactList>(search);
}

}  // namespace app::parts::job_application
