#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/common/shared/ui_state.hpp"
#include "app_databases.hpp"
#include "ui/testing/page_harness.hpp"

// Whether the page's first load has ended when the test takes over.
enum class FirstLoad : std::uint8_t { Ended, Running };

// One profile page in the test kit, signed in as the given user, over the process's profile database.
class ProfilePage {
public:
    ProfilePage(ui::Node (*root)(), std::string user_id, FirstLoad load = FirstLoad::Ended)
        : user(std::move(user_id)), page(root) {
        page.runtime.provide_root_context(
            app::common::shared::UIState{"zelvora-desktop-free", "0.1.0", user, "", "", ""});
        page.connect();
        if (load == FirstLoad::Ended)
            page.settle();
    }

    // The n-th element whose attribute `attribute` is `value`.
    std::uint32_t element(const std::string& attribute, const std::string& value, std::size_t index = 0) const {
        const auto found = page.page.find_all(attribute, value);
        EXPECT_LT(index, found.size()) << attribute << "=" << value;
        return index < found.size() ? found[index] : 0;
    }
    std::size_t count(const std::string& attribute, const std::string& value) const {
        return page.page.find_all(attribute, value).size();
    }
    std::string property(std::uint32_t element_id, const std::string& name) const {
        const auto* node = page.page.node(element_id);
        if (node == nullptr)
            return {};
        const auto found = node->props.find(name);
        return found == node->props.end() ? std::string() : found->second;
    }
    std::string attribute(std::uint32_t element_id, const std::string& name) const {
        if (const auto* node = page.page.node(element_id))
            for (const auto& [key, value] : node->attrs)
                if (key == name)
                    return value;
        return {};
    }
    // The value of each element named `name`, in page order.
    std::vector<std::string> values(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto id : page.page.find_all("name", name))
            out.push_back(property(id, "value"));
        return out;
    }

    // A committed value, as the browser reports it when the user leaves the field or picks an option.
    void change(const std::string& name, std::size_t index, std::string value) {
        page.fire_at(element("name", name, index), "change", std::move(value));
    }
    // A button of the form pressed: its click, then the form's submit (the browser's checks passed).
    void press(std::uint32_t button, const std::string& form_id) {
        page.fire_at(button, "click");
        page.submit(form_id);
    }

    // The toast shown: its kind's class and its text; empty when none shows.
    std::string toast_kind() const {
        const auto alerts = page.page.find_all("role", "alert");
        if (alerts.empty())
            return {};
        for (const char* kind : {"text-bg-success", "text-bg-danger", "text-bg-primary"})
            if (attribute(alerts[0], "class").find(kind) != std::string::npos)
                return kind;
        return "?";
    }
    std::string toast_text() const {
        const auto bodies = page.page.find_all("class", "toast-body");
        std::string out;
        if (!bodies.empty())
            collect(*page.page.node(bodies[0]), out);
        return out;
    }

    // The profile database the pages write.
    static const qm_dbutils::SQLiteAdapter& db() { return test_support::profile_database(); }

    std::string user;
    ui::testing::PageHarness page;

private:
    static void collect(const ui::testing::FakePage::DomNode& node, std::string& out) {
        if (node.tag.empty())
            out += node.text;
        for (const auto* child : node.children)
            collect(*child, out);
    }
};
