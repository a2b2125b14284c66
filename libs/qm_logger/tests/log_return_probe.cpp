#include <qm_logger/logger.hpp>

#include <string>

// Logs many lines to standard output and returns from main at once; every line must still arrive.
int main() {
    qm_logger::set_logger_config({"QUILLMORE", "probe", std::nullopt, 1, qm_logger::kWarning});
    for (int i = 0; i < 1000; ++i)
        qm_logger::log(qm_logger::kWarning, "probe", "main", [i] { return std::to_string(i); });
    return 0;
}
