#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/parts/profile/list_edit.hpp"
#include "operations/website_op.hpp"
#include "ui/node.hpp"

// The user's web links page: one row per link, at most one stored link per kind.
namespace app::parts::profile::links {

using operations::WebsiteLink;

// How the shared list editing handles link rows: a link is stored under its kind, which the user may change.
struct LinkRows {
    using Record = WebsiteLink;
    static constexpr std::string_view kTable = records::kLinksTable;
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

    static std::string key_of(const Record& link) { return link.page_id; }
    // A link whose kind changed leaves its old kind deleted in the same transaction.
    static base::Result<std::uint64_t> write(const std::optional<std::string>& previous, const Record& link);
    static base::Result<std::uint64_t> remove(const std::string& stored, const Record& link);
    static std::string delete_failed(const Record& link);
    // Two rows of one kind would store one address over the other: such a save writes nothing.
    static std::optional<std::string> refused(const WorkingCopy<Record>::Entries& rows);
};

ui::Node UserWebLinksContent();

}  // namespace app::parts::profile::links
