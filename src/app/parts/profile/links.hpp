#pragma once

#include <optional>
#include <string>

#include "app/parts/profile/list_edit.hpp"
#include "operations/website_op.hpp"
#include "ui/node.hpp"

// The user's web links page: one row per link, at most one stored link per kind.
namespace app::parts::profile::links {

using operations::WebsiteLink;

struct LinkRow {
    std::string key;  // a local id, given at load or when the row is added: the kind can be edited
    WebsiteLink link;
    std::optional<std::string> stored_page_id;  // the kind stored for this row, none until it is saved

    bool operator==(const LinkRow&) const = default;
};

// How the shared list editing handles link rows.
struct LinkRows {
    using Row = LinkRow;
    using Record = WebsiteLink;
    static constexpr ListTexts kTexts{
        .module = "zelvora_desktop_free::app::parts::profile::links",
        .save_function = "UserWebLinks",
        .save_failed_log = "Error saving website link. Error :",
        .save_failed = "Error saving Website Link.",
        .saved = "Website Link successfuly saved ",  // "successfuly" is the product's wording
        .delete_function = "UserWebLinks",
        .delete_failed_log = "Error deleting website link. Error :",
        .deleted = "Website Link successfuly deleted",
    };

    static const std::string& key(const Row& row) { return row.key; }
    static std::optional<std::string> stored(const Row& row) { return row.stored_page_id; }
    static Record record(const Row& row, const std::string& user_id);
    static base::Result<std::uint64_t> save(const Record& link);
    static void saved(Row& row, const Record& link) { row.stored_page_id = link.page_id; }
    // A row never saved has no stored link to mark: nothing runs, whatever other row holds its kind.
    static base::Result<std::uint64_t> remove(const Row& row);
    static std::string delete_failed(const Row& row);
};

ui::Node UserWebLinksContent();

}  // namespace app::parts::profile::links
