#pragma once

// A page without a browser: applies the runtime's messages to a small in-memory DOM.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ui/runtime.hpp"

namespace ui::testing {

class FakePage final : public Transport {
public:
    struct DomNode {
        std::uint32_t id = 0;
        std::string tag;  // empty: text; "#": marker
        std::string text;
        std::vector<std::pair<std::string, std::string>> attrs;
        std::map<std::string, std::string> props;
        std::vector<std::string> listeners;
        DomNode* parent = nullptr;
        std::vector<DomNode*> children;
        bool listed = false;  // a select filled from a shared option list
    };

    FakePage();
    void send(std::string message) override;

    // The body's content as HTML (markers left out, properties shown as prop:name="value").
    [[nodiscard]] std::string body_html() const;
    [[nodiscard]] std::string head_html() const;
    // The DOM id of the element in the page whose id attribute is `html_id`; 0 when none.
    [[nodiscard]] std::uint32_t find(const std::string& html_id) const;
    [[nodiscard]] const DomNode* node(std::uint32_t id) const;
    [[nodiscard]] const DomNode& body() const { return *nodes_.at(1); }

    // The raw batch messages, and the id and script of each eval, in the order sent.
    [[nodiscard]] const std::vector<std::string>& batches() const { return batches_; }
    [[nodiscard]] const std::vector<std::pair<std::uint64_t, std::string>>& evals() const { return evals_; }

private:
    void apply(const std::string& message);
    // Makes the nodes items[from...] of a new subtree under `parent`; returns the id after the last.
    std::uint32_t build(const nlohmann::json& items, std::size_t from, DomNode& parent, std::uint32_t id);
    // A select shows every option of its list, as one in view does in a browser.
    void show_list(DomNode& select, std::uint32_t list);
    void choose(DomNode& select, const std::string& value);
    std::map<std::uint32_t, std::unique_ptr<DomNode>> nodes_;
    std::map<std::uint32_t, std::vector<std::string>> lists_;  // value, text, value, text...
    std::vector<std::unique_ptr<DomNode>> list_options_;       // the options selects were filled with
    std::vector<std::string> batches_;
    std::vector<std::pair<std::uint64_t, std::string>> evals_;
};

}  // namespace ui::testing
