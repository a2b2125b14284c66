// Prints the start-up settings as a program placed anywhere sees them; tests copy it into folders of their choice.
#include <iostream>

#include "qm_logger/logger.hpp"
#include "settings/ini_config.hpp"

int main() {
    qm_logger::set_logger_config({.company = "QUILLMORE",
                                  .application = "zelvora-desktop-free",
                                  .log_file = std::nullopt,
                                  .output_mode = 0,
                                  .min_level = qm_logger::kWarning});
    // A line still queued when the file cache fails must come out before the final one.
    qm_logger::log(qm_logger::kWarning, "ini_config_probe", "main", [] { return "started"; });
    std::cout << settings::APP_NAME.get() << std::endl;
    std::cout << settings::FILE_CACHE.get().folder << std::endl;
    std::cout << settings::SECURE_STORAGE.get().service << std::endl;
    return 0;
}
