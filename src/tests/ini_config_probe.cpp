// Prints the start-up settings as a program placed anywhere sees them; tests copy it into folders of their choice.
#include <iostream>

#include "ini_config.hpp"
#include "qm_logger/logger.hpp"

int main() {
    qm_logger::set_logger_config({.company = "QUILLMORE",
                                  .application = "zelvora-desktop-free",
                                  .log_file = std::nullopt,
                                  .output_mode = 0,
                                  .min_level = qm_logger::kWarning});
    std::cout << ini_config::APP_NAME.get() << '\n' << ini_config::SECURE_STORAGE.get().service << std::endl;
    return 0;
}
