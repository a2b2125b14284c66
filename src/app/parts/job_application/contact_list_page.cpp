#include "app/parts/job_application/contact_list_page.hpp"

#include <array>

#include "app/common/shared/route.hpp"
#include "app/common/shared/ui_state.hpp"
#include "qm_logger/logger.hpp"
#include "qm_string_utils/lower_case.hpp"
#include "qm_string_utils/string_utils.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/resource.hpp"
#include "ui/router.hpp"

namespace app::parts::job_application {
namespace {

constexpr std::string_view kModule = "zelvora_desktop_free::app::parts::job_application::contact_list_page";
constexpr std::string_view kFunction = "ContactList";

using app::common::shared::Route;

struct Column {
    const char* header;
    const char* input_id;
    const char* placeholder;
    std::string Contact::*field;
};

constexpr std::array<Column, 5> kColumns = {{
    {"Name", "searchName", "Name", &Contact::contact_name},
    {"Company", "searchCompany", "Company", &Contact::contact_company},
    {"Title", "searchTitle", "Title", &Contact::contact_title},
    {"Email", "searchEmail", "Email", &Contact::contact_email},
    {"Phone Number", "searchPhone", "Phone", &Contact::contact_phone},
}};

using Filters = std::array<ui::Signal<std::string>, kColumns.size()>;

bool passes(const Contact& contact, const Filters& filters) {
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        if (!qm_string_utils::contains_ignoring_case(contact.*kColumns[i].field, filters[i].get()))
            return false;
    return true;
}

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

ui::Task<bool> load_contact_list(std::string search, std::string user_id, ui::Signal<std::vector<Contact>> list) {
    if (qm_string_utils::trim(search).empty())
        co_return false;
    auto found = co_await find_contacts(std::move(search), std::move(user_id));
    if (found.is_error()) {
        qm_logger::log(qm_logger::kError, kModule, kFunction,
                       [&] { return "Error retriving Contacts. Error: " + found.error().text(); });  // sic
        co_return false;
    }
    list.set(std::move(found).value());
    co_return true;
}

ui::Node ContactListContent() {
    using namespace ui::html;
    const auto user_id = ui::consume_context<app::common::shared::UIState>().user_id;
    const auto search = ui::use_signal(std::string());
    const auto contacts = ui::use_signal(std::vector<Contact>());
    const auto& filters = ui::use_hook([] {
        return Filters{ui::Signal(std::string()), ui::Signal(std::string()), ui::Signal(std::string()),
                       ui::Signal(std::string()), ui::Signal(std::string())};
    });
    // Reads the search signal, so every write of the search box runs it again, also of the same text.
    ui::use_resource<bool>(
        [](ui::Signal<std::string> text, std::string user, ui::Signal<std::vector<Contact>> list) {
            return load_contact_list(text.get(), std::move(user), list);
        },
        search, user_id, contacts);

    qm_logger::log(qm_logger::kVerbose, kModule, kFunction, [&] {
        return "Search Pattern " + search.peek() + ". Size " + std::to_string(search.peek().size());
    });

    auto header = tr()(th()("Edit"));
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        const Column& column = kColumns[i];
        header(th()(column.header, input()
                                       .cls("form-control")
                                       .id(column.input_id)
                                       .attr("placeholder", column.placeholder)
                                       .value(filters[i].get())
                                       .on_input([filter = filters[i]](const ui::Event& e) { filter.set(e.value); })));
    }
    std::vector<ui::Node> rows;
    for (const Contact& contact : contacts.get())
        if (passes(contact, filters))
            rows.push_back(ui::component(contact_row, RowProps{contact}).key(contact.contact_id));

    return div().cls("container mt-4")(
        div().cls("row mb-5")(div().cls("col-md-6")(
            input()
                .cls("form-control")
                .attr("placeholder", "Start typing to search ...")
                .on_input([search](const ui::Event& e) { search.set(std::string(qm_string_utils::trim(e.value))); }))),
        div().cls("table-responsive-sm")(
            table().cls("table table-bordered")(thead()(std::move(header)), tbody()(std::move(rows)))));
}

}  // namespace app::parts::job_application
