// Reads one post of the page: a JSON array of messages, each an array:
//   ["e", sequence, element id, event name, value, key, [file names]]   an event
//   ["v", eval id, ok, text]                                            an eval result

#include <nlohmann/json.hpp>

#include "runtime_impl.hpp"

namespace ui::detail {

namespace {

std::string text_at(const nlohmann::json& message, std::size_t index) {
    return index < message.size() && message[index].is_string() ? message[index].get<std::string>() : std::string();
}

std::uint64_t number_at(const nlohmann::json& message, std::size_t index) {
    return index < message.size() && message[index].is_number_unsigned() ? message[index].get<std::uint64_t>() : 0;
}

}  // namespace

void RuntimeImpl::receive(std::string_view body) {
    auto messages = nlohmann::json::parse(body, nullptr, false);
    if (!messages.is_array()) {
        report_error("the page sent a message that is not a list");
        return;
    }
    for (const auto& message : messages) {
        if (!message.is_array() || message.empty() || !message[0].is_string())
            continue;
        const auto kind = message[0].get<std::string>();
        if (kind == "e") {
            Event event{text_at(message, 3), text_at(message, 4), text_at(message, 5), {}};
            if (message.size() > 6 && message[6].is_array()) {
                for (const auto& file : message[6]) {
                    if (file.is_string())
                        event.files.push_back(file.get<std::string>());
                }
            }
            dispatch_event(static_cast<std::uint32_t>(number_at(message, 2)), std::move(event), number_at(message, 1));
        } else if (kind == "v") {
            const bool ok = message.size() > 2 && message[2].is_boolean() && message[2].get<bool>();
            eval_done(number_at(message, 1), ok, text_at(message, 3));
        }
    }
}

}  // namespace ui::detail
