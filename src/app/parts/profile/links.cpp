/*
 * Shows a user's web links as an editable list and carries changes back to storage. The background
 * load merges stored links into a working copy, each row draws one of its entries, and field
 * events edit that entry by its key. Add and Save record an action code on click, which the form's
 * submit handler then reads, so the click must come before the submit. Save and delete run as
 * lasting tasks through the shared list code, which calls back into the LinkRows functions here
 * for the writes and messages.
 */
#include "app/parts/profile/links.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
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

// The key is what a link stores in page_id and what the option sends as its value; the label is
// only for display and messages.
struct LinkType {
    std::string_view key;
    std::string_view label;
};

// Changing a key here would leave links already stored under the old one with no matching option.
// The array order is the order of the options.
constexpr std::array<LinkType, 5> kLinkTypes = {{
    {"linkedin", "LinkedIn"},
    {"github", "GitHub"},
    {"company", "Company Website"},
    {"portfolio", "Portfolio"},
    {"other", "Other"},
}};

// The kind as its option names it; a kind of no option (none picked) as it is stored.
std::string label_of(const std::string& kind) {
    for (const auto& type : kLinkTypes)
        if (type.key == kind)
            return std::string(type.label);
    // The quotes set an unlisted value apart in the message: two rows with "None" picked are
    // reported as two links of the kind "None".
    return "\"" + kind + "\"";
}

// One value handed to the load, the rows and the submit handler, so that all of them work on the
// same entries, toast and action signal.
struct LinksPage {
    std::string user_id;
    WorkingCopy<WebsiteLink> links;
    // Holds an Action code between a button's click and the submit that consumes it.
    ui::Signal<std::uint8_t> action;

    // The defaulted comparison of RowProps depends on this one.
    bool operator==(const LinksPage&) const = default;
};

// The page is taken by value, so the coroutine has its own copy across its suspensions.
ui::Task<bool> select_website_links(LinksPage page) {
    // The turn is awaited before the query starts, and the merge below needs it along with the
    // result.
    const auto turn = co_await app::common::area_turn(page.links);
    const auto links = co_await ui::background(operations::select_website_links, page.user_id);
    if (!links) {
        qm_logger::log(qm_logger::kError, kModule, kFunction,
                       [&] { return "No Website Links retrieved. Error: " + links.error().text(); });
        // A failed load is only logged: the entries stay as they were and no toast appears.
        co_return false;
    }
    app::common::merge_loaded<LinkRows>(page.links, links.value(), turn);
    co_return true;
}

// Codes other than add and save fall through and do nothing. A new link must carry the user id,
// because deleting uses the one in the record.
void submitted(const LinksPage& page, std::uint8_t action) {
    if (action == kAddLink)
        page.links.add(WebsiteLink{page.user_id, "", ""});
    else if (action == kSave)
        ui::spawn_lasting(save_changed_rows<LinkRows>(page.links));
}

// A row gets its entry's key rather than the record, and looks the record up each time it is
// drawn.
struct RowProps {
    LinksPage page;
    std::string key;

    bool operator==(const RowProps&) const = default;
};

ui::Node UserWebLinksRow(const RowProps& props) {
    const auto& links = props.page.links;
    (void)links.entries.get();
    // The lookup gives null when the entry is no longer in the list; the row then draws blank
    // fields from an empty record.
    const auto* row = links.find(props.key);
    const WebsiteLink link = row ? row->record : WebsiteLink{};

    auto kinds = select()
                     .cls("form-select w-50")
                     .attr("name", "urlType")
                     .attr("required", "")
                     .on_change([links, key = props.key](const ui::Event& event) {
                         // The handler captures the key, not the row pointer, so the entry is
                         // looked up when the event arrives. Only page_id changes here; storage
                         // follows at the next save.
                         links.edit(key, [value = event.value](WebsiteLink& edited) { edited.page_id = value; });
                     })(option().attr("value", "None").selected(false)("Add Page Link"));
    for (const auto& type : kLinkTypes)
        kinds(option().attr("value", std::string(type.key)).selected(type.key == link.page_id)(type.label));

    return div().cls("col-md-10")(
        label().cls("form-label").attr("for", "urls")("Links:"),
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
                .on_change([links, key = props.key](const ui::Event& event) {
                    links.edit(key, [value = event.value](WebsiteLink& edited) { edited.page_url = value; });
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
                    // The old toast goes first: hiding it after the delete has started could take
                    // away a toast of the delete itself.
                    hide_toast(page.links.toast);
                    ui::spawn_lasting(delete_row<LinkRows>(page.links, key));
                    // submitted() ignores this code, so a submit that follows without Add or Save
                    // being pressed writes nothing.
                    page.action.set(kDeleteClicked);
                })("\U0001F5D1"))));
}

}  // namespace

// Previous is the kind the link is stored under, if it has one. With "github" stored and "other"
// picked, the link is moved; with the kind unchanged, or nothing stored yet, it is simply saved.
base::Result<std::uint64_t> LinkRows::write(const std::optional<std::string>& previous, const Record& link) {
    if (previous && *previous != link.page_id)
        return operations::move_website_link(*previous, link);
    return operations::save_website_link(link);
}

// Deletes by the stored kind, not by link.page_id: if "github" is stored and the user has since
// picked "other", the record to remove is still "github".
base::Result<std::uint64_t> LinkRows::remove(const std::string& stored, const Record& link) {
    return operations::delete_website_link(link.user_id, stored);
}

std::string LinkRows::delete_failed(const Record& link) {
    return "Error deleting " + link.page_id + " : " + link.page_url;
}

// Looks at all rows, changed or not, since a changed row can clash with an untouched one. Each row
// is compared only with those after it, so it never matches itself: for github, other, github the
// first row meets the third and the message names GitHub. An empty list or a single row passes.
std::optional<std::string> LinkRows::refused(const WorkingCopy<Record>::Entries& rows) {
    for (auto row = rows.begin(); row != rows.end(); ++row) {
        const auto& kind = row->record.page_id;
        if (std::any_of(std::next(row), rows.end(), [&](const auto& other) { return other.record.page_id == kind; }))
            return "Error saving Website Link: two links are of the kind " + label_of(kind) + ".";
    }
    return std::nullopt;
}

ui::Node UserWebLinksContent() {
    const auto& user_id = ui::use_hook([] { return ui::consume_context<app::common::shared::UIState>().user_id; });
    // Every link of the user belongs on the page.
    const auto links = app::common::use_working_copy<WebsiteLink>(app::common::area_of(LinkRows::kTable, user_id),
                                                                  [](const WebsiteLink&) { return true; });
    // Starts at kNothing, so a submit before any button press has no effect.
    const auto& page = ui::use_hook([&] { return LinksPage{user_id, links, ui::Signal<std::uint8_t>(kNothing)}; });
    (void)ui::use_resource<bool>(select_website_links, page);

    std::vector<ui::Node> rows;
    // The entry's key also identifies the component, so a row stays tied to its entry when one
    // above it is deleted.
    for (const auto& row : page.links.entries.get())
        rows.push_back(ui::component(UserWebLinksRow, RowProps{page, row.key}).key(row.key));

    return div()
        .cls("form-container body-main")
        .on_keydown([toast = page.links.toast](const ui::Event&) {
            hide_toast(toast);
        })(form()
               .id("websiteLinkForm")
               .on_submit([page](const ui::Event&) {
                   hide_toast(page.links.toast);
                   // The code is copied out before the signal is reset, and the copy is what gets
                   // acted on. The reset makes each press count for one submit: after a Save,
                   // another submit without a press finds kNothing.
                   const auto action = page.action.peek();
                   page.action.set(kNothing);
                   submitted(page, action);
               })(std::move(rows),
                  div().cls("text-center mb-4")(button()
                                                    .cls("btn btn-outline-primary rounded-pill px-4")
                                                    .on_click(set_action(page.action, kAddLink))("➕ Add Website Link")),
                  button()
                      .cls("btn btn-primary w-100")
                      .attr("name", "submit")
                      .attr("type", "submit")
                      .on_click(set_action(page.action, kSave))("Save")),
           ui::component(qm_toast::Toast, qm_toast::ToastProps{page.links.toast}));
}

}  // namespace app::parts::profile::links
