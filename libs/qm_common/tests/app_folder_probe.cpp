#include <qm_common/app_data.hpp>

#include <iostream>

// Prints the folder and the name that app_folder_info finds for this program, one per line.
int main() {
    const qm_common::AppFolderInfo info = qm_common::app_folder_info("probe app");
    std::cout << info.folder.value_or("<none>") << '\n' << info.name << '\n';
}
