/*
 * Passes themes from callers to a writer thread through a single slot. The mutex guards that slot
 * and both flags. One condition variable wakes the writer for a save or a stop, and flush when a
 * write ends.
 */
#include "app/common/theme/theme_service.hpp"

#include <utility>

#include "settings/ini_config.hpp"
#include "utils/save_json.hpp"

namespace app::common::theme {

ThemeService::ThemeService(std::filesystem::path path)
    : path_(std::move(path)), stored_(read_theme_file(path_)), writer_([this] { write_queued(); }) {}

ThemeService::~ThemeService() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

void ThemeService::save(PersonalizedThemeData theme) {
    {
        std::lock_guard lock(mutex_);
        queued_ = std::move(theme);
    }
    changed_.notify_all();
}

void ThemeService::flush() {
    std::unique_lock lock(mutex_);
    // The slot is emptied before the disk write starts, so an empty slot alone does not mean the
    // theme is on disk.
    changed_.wait(lock, [this] { return !queued_ && !writing_; });
}

void ThemeService::write_queued() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return queued_ || stopping_; });
        if (!queued_)
            return;  // stopping, and nothing left to write
        const PersonalizedThemeData theme = std::move(*queued_);
        queued_.reset();
        writing_ = true;
        // Unlocked during the write, so save() can refill the slot meanwhile; the next round finds
        // it.
        lock.unlock();
        save_theme_settings(path_, theme);
        lock.lock();
        writing_ = false;
        changed_.notify_all();
    }
}

std::filesystem::path theme_file_path() {
    return utils::save_json::SaveJson::create(settings::APP_NAME.get(), "settings", "my_personal_theme.json").path;
}

}  // namespace app::common::theme
