#include "app/parts/profile/links.hpp"

#include <array>
#include <cstdint>
#include <string_view>

#include "app/common/shared/ui_state.hpp"
#include "qm_toast/toast.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/resource.hpp"

namespace app::parts::profile::links {

namespace {

using namespace ui::html;

constexpr std::string_view kModule = LinkRows::kTexts.module;
constexpr std::string_view kFunction = "UserWebLinks";

// What the pressed button asked the next submit to do.
enum Action : std::uint8_t { kAddLink = 0, kSave = 1, kDeleteClicked = 2, kNothing = 3 };

struct LinkType {
    std::string_view key;
    std::string_view label;
};

constexpr std::array<LinkType, 5> kLinkTypes = {{
    {"linkedin", "LinkedIn"},
    {"github", "GitHub"},
    {"company", "Company Website"},
    {"portfolio", "Portfolio"},
    {"other", "Other"},
}};

struct LinksPage {
    std::string user_id;
    EditedList<LinkRow> list;
    ui::Signal<std::uint8_t> action;
    ui::Signal<std::uint64_t> last_key;

    bool operator==(const LinksPage&) const = default;
};

std::string next_key(const LinksPage& page) {
    const auto key = page.last_key.peek() + 1;
    page.last_key.set(key);
    return "link-" + std::to_string(key);
}

ui::Task<bool> select_website_links(LinksPage page) {
    const auto links = co_await ui::background(operations::select_website_links, page.user_id);
    if (!links) {
        qm_logger::log(qm_logger::kError, kModule, kFunction,
                       [&] { return "No Website Links retrieved. Error: " + links.error().text(); });
        co_return false;
    }
    std::vector<LinkRow> rows;
    for (const auto& link : links.value())
        rows.push_back(LinkRow{next_key(page), link, link.page_id});
    show_loaded<LinkRows>(page.list, std::move(rows));
    co_return true;
}

ui::Task<> save_website_links(LinksPage page, std::uint8_t action) {
    if (action == kAddLink) {
        page.list.rows.update([&](std::vector<LinkRow>& rows) {
            rows.push_back(LinkRow{next_key(page), WebsiteLink{page.user_id, "", ""}, std::nullopt});
        });
    } else if (action == kSave) {
        co_await save_changed_rows<LinkRows>(page.list, page.user_id);
    }
}

struct RowProps {
    LinksPage page;
    std::string key;

    bool operator==(const RowProps&) const = default;
};

ui::Node UserWebLinksRow(const RowProps& props) {
    const auto& list = props.page.list;
    const auto* row = find_row<LinkRows>(list.rows.get(), props.key);
    const WebsiteLink link = row ? row->link : WebsiteLink{};

    auto kinds = select()
                     .cls("form-select w-50")
                     .attr("name", "urlType")
                     .attr("required", "")
                     .on_change([list, key = props.key](const ui::Event& event) {
                         edit_row<LinkRows>(list, key, [&](LinkRow& r) { r.link.page_id = event.value; });
                     })(option().attr("value", "None").selected(false)("Add Page Link"));
    for (const auto& type : kLinkTypes)
        kinds(option().attr("value", std::string(type.key)).selected(type.key == link.page_id)(type.label));

    return div().cls("col-md-10")(label().cls("form-label").attr("for", "urls")("Links:"),
                                  div().id("url-list")(div().cls("url-entry d-flex gap-2 mb-2")(
                                      std::move(kinds),
                                      // "suteurl" is the field's name as the product has always sent it.
                                      input()
                                          .cls("form-control")
                                          .attr("name", "suteurl")
                                          .attr("placeholder", "Enter URL")
                                          .attr("type", "url")
                                          .attr("required", "")
                                          .value(link.page_url)
                                          .on_change([list, key = props.key](const ui::Event& event) {
                                              edit_row<LinkRows>(list, key,
                                                                 [&](LinkRow& r) { r.link.page_url = event.value; });
                                          }),
                                      // "btn-secundary" is the product's class name as the stylesheet knows it.
                                      button()
                                          .cls("btn btn-secundary float-end")
                                          .attr("title", "Delete Link")
                                          .attr("name", "delete")
                                          // A plain button: as the form's first submit button, Enter in any field
                                          // would "click" it.
                                          .attr("type", "button")
                                          .on_click([page = props.page, key = props.key](const ui::Event&) {
                                              hide_toast(page.list.toast);
                                              ui::spawn(delete_row<LinkRows>(page.list, key));
                                              page.action.set(kDeleteClicked);
                                          })("\U0001F5D1"))));
}

}  // namespace

WebsiteLink LinkRows::record(const Row& row, const std::string& user_id) {
    return WebsiteLink{user_id, row.link.page_id, row.link.page_url};
}

base::Result<std::uint64_t> LinkRows::save(const Record& link) {
    return operations::save_website_link(link);
}

base::Result<std::uint64_t> LinkRows::remove(const Row& row) {
    if (!row.stored_page_id)
        return std::uint64_t{0};
    return operations::delete_website_link(row.link.user_id, *row.stored_page_id);
}

std::string LinkRows::delete_failed(const Row& row) {
    return "Error deleting " + row.link.page_id + " : " + row.link.page_url;
}

ui::Node UserWebLinksContent() {
    const auto& page = ui::use_hook([] {
        return LinksPage{ui::consume_context<app::common::shared::UIState>().user_id, new_edited_list<LinkRow>(),
                         ui::Signal<std::uint8_t>(kNothing), ui::Signal<std::uint64_t>(0)};
    });
    (void)ui::use_resource<bool>(select_website_links, page);

    std::vector<ui::Node> rows;
    for (const auto& row : page.list.rows.get())
        rows.push_back(ui::component(UserWebLinksRow, RowProps{page, row.key}).key(row.key));

    return div()
        .cls("form-container body-main")
        .on_keydown([toast = page.list.toast](const ui::Event&) {
            hide_toast(toast);
        })(form()
               .id("websiteLinkForm")
               .on_submit([page](const ui::Event&) {
                   hide_toast(page.list.toast);
                   const auto action = page.action.peek();
                   page.action.set(kNothing);
                   ui::spawn(save_website_links(page, action));
               })(std::move(rows),
                  div().cls("text-center mb-4")(button()
                                                    .cls("btn btn-outline-primary rounded-pill px-4")
                                                    .on_click(set_action(page.action, kAddLink))("➕ Add Website Link")),
                  button()
                      .cls("btn btn-primary w-100")
                      .attr("name", "submit")
                      .attr("type", "submit")
                      .on_click(set_action(page.action, kSave))("Save")),
           ui::component(qm_toast::Toast, qm_toast::ToastProps{page.list.toast}));
}

}  // namespace app::parts::profile::links
