#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "app/common/theme/theme_file.hpp"

namespace app::common::theme {

// The theme file's one owner. It reads the file once, when it is made, and writes it on a thread of its own, so a
// colour picker firing many input events never waits for the disk: saves are written one after the other, a save
// still waiting is replaced by a newer one (the last wins), and what is queued is written before it goes.
// The root layout makes one per run and provides it as a context (`std::shared_ptr<ThemeService>`).
class ThemeService {
public:
    explicit ThemeService(std::filesystem::path path);
    ~ThemeService();
    ThemeService(const ThemeService&) = delete;
    ThemeService& operator=(const ThemeService&) = delete;

    // The theme the file held when the service was made; nothing when the file was missing or unusable.
    [[nodiscard]] const std::optional<PersonalizedThemeData>& stored() const { return stored_; }

    // Queues `theme` to be written; returns at once. A failed write is logged (save_theme_settings).
    void save(PersonalizedThemeData theme);

    // Waits until every queued theme is written.
    void flush();

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    void write_queued();

    const std::filesystem::path path_;
    const std::optional<PersonalizedThemeData> stored_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<PersonalizedThemeData> queued_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread writer_;  // last: it starts once the rest is ready
};

// The theme file of this user: "my_personal_theme.json" in the "settings" folder of the per-user folder.
[[nodiscard]] std::filesystem::path theme_file_path();

}  // namespace app::common::theme
