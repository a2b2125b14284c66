/*
 * Draws the theme settings page and carries out its changes as coroutines. An input event spawns a
 * task that updates the shared theme signals, runs a script in the page to show the change, and
 * hands the theme to the theme service to save. A failed script is logged and the save still
 * follows. The reset replays the same tasks with the default values, and there the order of the
 * colours matters.
 */
#include "app/parts/settings/look_and_feel.hpp"

#include "app/common/shared/page_title.hpp"
#include "app/common/theme/theme_scripts.hpp"
#include "app/common/theme/theme_service.hpp"
#include "qm_logger/logger.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "utils/color_management.hpp"

namespace app::parts::settings::look_and_feel {

namespace {

using app::common::theme::color_script;
using app::common::theme::kAddDarkClass;
using app::common::theme::kRemoveBootstrapDark;
using app::common::theme::kRemoveDarkClass;
using app::common::theme::kSetBootstrapDark;
using app::common::theme::PersonalizedThemeData;
using app::common::theme::theme_color_info;
using app::common::theme::ThemeColors;

constexpr std::string_view kModule = "zelvora_desktop_free::app::parts::settings::look_feel";

// The theme as it stands now goes to the theme service, which writes the file off the UI thread.
void save(ThemeService& file, const UIThemeState& theme) {
    file.save(PersonalizedThemeData{theme.dark_mode.peek(), theme.colors.peek()});
}

void log_error(std::string_view function, const std::string& message) {
    qm_logger::log(qm_logger::kError, kModule, function, [&] { return message; });
}

// Runs the script before it stores the colour, the other way round from handle_color_input. If the
// script fails, the old text colour stays in the theme, and the caller then saves it beside the
// new background.
ui::Task<> change_to_best_txt_color(UIThemeState theme, ThemeColor text_kind, std::string background) {
    const std::string best(utils::color_management::best_text_color(background));
    const auto result = co_await ui::eval(color_script(text_kind, best));
    if (result.is_error()) {
        log_error("change_to_best_txt_color", "Error changing to best color '" +
                                                  std::string(theme_color_info(text_kind).name) +
                                                  "'. Error: " + result.error().text());
        co_return;
    }
    theme.colors.update([&](ThemeColors& colors) { colors[text_kind] = best; });
}

struct Picker {
    const char* caption;
    const char* label_class;
    const char* input_id;
    ThemeColor kind;
};

// A row holds a background on the left and its text colour on the right. The null label class in
// the first row means that its captions get no class.
constexpr Picker kRows[3][2] = {
    {{"Background Color", nullptr, "bgColor", ThemeColor::BgColor},
     {"Main Text Color", nullptr, "bgTxtColor", ThemeColor::BgTxtColor}},
    {{"Menu Color", "mt-3", "menuColor", ThemeColor::MenuColor},
     {"Menu Text Color", "mt-3", "menuTxtColor", ThemeColor::MenuTxtColor}},
    {{"Header Color", "mt-3", "headerColor", ThemeColor::HeaderColor},
     {"Header Text Color", "mt-3", "headerTxtColor", ThemeColor::HeaderTxtColor}},
};

}  // namespace

// The parameters are taken by value because the coroutine can outlive the event handler that
// spawned it: after a co_await, a reference to the event's text could dangle. The colour is stored
// before the script runs and stays stored if the script fails.
ui::Task<> handle_color_input(std::shared_ptr<ThemeService> file, UIThemeState theme, ThemeColor kind,
                              std::string color) {
    theme.colors.update([&](ThemeColors& colors) { colors[kind] = color; });
    const auto result = co_await ui::eval(color_script(kind, color));
    if (result.is_error())
        log_error("handle_color_input", "Error changing '" + std::string(theme_color_info(kind).name) +
                                            "' color. Error: " + result.error().text());
    // Has a value when a text colour goes with this kind. That text colour is then replaced, even
    // if the user picked it by hand.
    if (const auto text_kind = theme_color_info(kind).text_kind)
        co_await change_to_best_txt_color(theme, *text_kind, color);
    // Comes after the text colour is settled, so one save holds both; an earlier one would write
    // the new background with the old text colour.
    save(*file, theme);
}

// The two scripts do not depend on each other: if the first fails, the second still runs, and the
// new setting is saved either way.
ui::Task<> dark_mode_switch(std::shared_ptr<ThemeService> file, UIThemeState theme, bool enabled) {
    theme.dark_mode.set(enabled);
    const auto body = co_await ui::eval(std::string(enabled ? kAddDarkClass : kRemoveDarkClass));
    // Both failures are logged under "handle_color_input", and "Boostrap" is spelt so: the log has always read
    // this way, and searches of it rely on it.
    if (body.is_error())
        log_error("handle_color_input", "Error Switching Dark Mode. Error: '" + body.error().text() + "'");
    const auto bootstrap = co_await ui::eval(std::string(enabled ? kSetBootstrapDark : kRemoveBootstrapDark));
    if (bootstrap.is_error())
        log_error("handle_color_input",
                  "Error Switching Boostrap Dark Mode. Error: '" + bootstrap.error().text() + "'");
    save(*file, theme);
}

ui::Task<> reset_theme(std::shared_ptr<ThemeService> file, UIThemeState theme) {
    // The three backgrounds come before the three text colours, because handling a background
    // replaces its text colour with a computed one. With BgTxtColor ahead of BgColor, the default
    // text colour would be overwritten. A full reset saves seven times: once for each of the six
    // colours and once for dark mode.
    for (const auto kind : {ThemeColor::BgColor, ThemeColor::HeaderColor, ThemeColor::MenuColor, ThemeColor::BgTxtColor,
                            ThemeColor::HeaderTxtColor, ThemeColor::MenuTxtColor})
        co_await handle_color_input(file, theme, kind, std::string(theme_color_info(kind).default_color));
    co_await dark_mode_switch(file, theme, false);
}

ui::Node LookAndFeel() {
    app::common::shared::PAGE_TITLE.set("🖌️ Theme Settings");
    const auto file = ui::consume_context<std::shared_ptr<ThemeService>>();
    const auto theme = ui::consume_context<UIThemeState>();
    const auto& colors = theme.colors.get();
    const bool dark_mode = theme.dark_mode.get();

    using namespace ui::html;
    const auto cell = [&](const Picker& picker) {
        // A kind missing from the theme shows its default colour, and the lookup does not add it
        // to the theme.
        const auto stored = colors.find(picker.kind);
        const std::string value =
            stored != colors.end() ? stored->second : std::string(theme_color_info(picker.kind).default_color);
        auto caption = label();
        if (picker.label_class != nullptr)
            caption.cls(picker.label_class);
        caption(picker.caption);
        return div().cls("col-md-2")(std::move(caption),
                                     input()
                                         .cls("form-control form-control-color")
                                         .id(picker.input_id)
                                         .attr("type", "color")
                                         .value(value)
                                         .on_input([file, theme, kind = picker.kind](const ui::Event& event) {
                                             // The handler runs after LookAndFeel has returned, so
                                             // it captures copies and not the references that cell
                                             // itself uses.
                                             ui::spawn(handle_color_input(file, theme, kind, event.value));
                                         }));
    };
    auto body = div().cls("modal-body");
    for (const auto& row : kRows)
        body(div().cls("row")(cell(row[0]), cell(row[1])));
    body(div().cls("form-check form-switch mt-4")(
             input()
                 .cls("form-check-input")
                 .id("darkModeSwitch")
                 .attr("type", "checkbox")
                 .checked(dark_mode)
                 .on_change([file, theme](const ui::Event& event) {
                     // The checkbox state arrives as text: "true" switches dark mode on, anything
                     // else switches it off.
                     ui::spawn(dark_mode_switch(file, theme, event.value == "true"));
                 }),
             label().cls("form-check-label").attr("for", "darkModeSwitch")("Enable Dark Mode")),
         button().cls("mt-3 btn btn-primary mb-3").attr("type", "button").on_click([file, theme](const ui::Event&) {
             ui::spawn(reset_theme(file, theme));
         })("Reset Theme"));
    return div()
        .attr("aria-hidden", "true")
        .attr("aria-labelledby", "settingsModalLabel")
        .style("display: block")
        .id("settingsModal")
        .attr("tabindex", "-1")(div().cls("modal-dialog")(div().cls("modal-content")(std::move(body))));
}

}  // namespace app::parts::settings::look_and_feel
