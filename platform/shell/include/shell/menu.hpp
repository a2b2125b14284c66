#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The kinds of standard menu item the window shell knows; each has its own label, accelerator and action.
enum class StandardItem : std::uint8_t {
    ToggleFullScreen,
    Separator,
    Maximize,
    Minimize,
    CloseWindow,
    Quit,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    SelectAll,
    About,
};

// What the About box shows; empty fields are left out.
struct AboutMetadata {
    std::string name;
    std::string version;
    std::string short_version;
    std::vector<std::string> authors;

    bool operator==(const AboutMetadata&) const = default;
};

struct MenuItem {
    StandardItem kind;
    std::optional<AboutMetadata> about;  // only for StandardItem::About

    static MenuItem standard(StandardItem kind) { return {kind, std::nullopt}; }
    static MenuItem about_item(AboutMetadata metadata) { return {StandardItem::About, std::move(metadata)}; }

    bool operator==(const MenuItem&) const = default;
};

struct Submenu {
    std::string title;
    std::vector<MenuItem> items;

    bool operator==(const Submenu&) const = default;
};

struct MenuBar {
    std::vector<Submenu> submenus;

    bool operator==(const MenuBar&) const = default;
};

// A standard item's label ("&" marks the access key) and accelerator in GTK's syntax ("" for none).
struct StandardLabel {
    std::string_view label;
    std::string_view accelerator;
};
StandardLabel standard_label(StandardItem kind);

// The label with its "&" access key turned into GTK's "_" mnemonic ("&&" stays a literal "&").
std::string mnemonic_label(std::string_view label);

}  // namespace shell
