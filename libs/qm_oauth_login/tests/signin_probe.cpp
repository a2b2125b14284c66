// Runs one sign-in step the way the program does, for the browser tests:
//   qm_oauth_login_probe auto <provider settings file> <keys settings file> [gtk <web data folder>]
//   qm_oauth_login_probe logout
//   qm_oauth_login_probe entries
//   qm_oauth_login_probe save <key> <value>
// With the scripted window, each login window is announced on standard output as {"open": url}; a line "close"
// on standard input (or its end) is the user closing the window. Results are JSON lines on standard output.
#include <qm_logger/logger.hpp>
#include <qm_oauth_login/logout.hpp>
#include <qm_oauth_login/oauth_easy.hpp>
#include <qm_secure_storage/secure_storage.hpp>
#include <shell/login_window_gtk.hpp>

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using nlohmann::json;

constexpr std::string_view kService = "zelvora-desktop-free";

void emit(const json& line) {
    std::cout << line.dump() << std::endl;
}

// The login window as a scripted browser sees it: the page address goes out, the user's closing comes in.
class ScriptedWindow final : public shell::LoginWindow {
public:
    void wake() override {
        std::lock_guard lock(mutex_);
        woken_ = true;
        changed_.notify_all();
    }

    base::Result<shell::LoginWindowEnd> show(const shell::LoginWindowOptions& options) override {
        emit({{"open", options.url}, {"title", options.title}});
        std::thread([this] {
            std::string line;
            while (std::getline(std::cin, line) && line != "close") {
            }
            std::lock_guard lock(mutex_);
            closed_ = true;
            changed_.notify_all();
        }).detach();
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return woken_ || closed_; });
        return woken_ ? shell::LoginWindowEnd::Woken : shell::LoginWindowEnd::ClosedByUser;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool woken_ = false;
    bool closed_ = false;
};

std::string read_file(const char* path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

json entries(const qm_secure_storage::SecureStorageHandle& handle) {
    json stored = json::object();
    for (const char* key : {"user_uid", "oauthtokennonce", "oauthtokenuser_info", "oauthtokenaccesstoken",
                            "oauthtokenexpirationtimestamp", "oauthtokenscopes"}) {
        auto value = qm_secure_storage::read_secret(handle, key);
        stored[key] = value ? json(*value) : json(nullptr);
    }
    return stored;
}

int run_auto(int argc, char** argv) {
    const std::string settings = read_file(argv[2]);
    const std::string keys = read_file(argv[3]);
    shell::LoginWindowFactory windows = []() -> base::Result<std::unique_ptr<shell::LoginWindow>> {
        return std::unique_ptr<shell::LoginWindow>(std::make_unique<ScriptedWindow>());
    };
    if (argc > 5 && std::string_view(argv[4]) == "gtk")
        windows = shell::gtk_login_window_factory(std::nullopt, argv[5]);
    auto token = qm_oauth_login::oauth_easy::oauth_auto(settings, kService, keys, windows);
    if (!token) {
        emit({{"ok", false}, {"error", token.error().text()}});
        return 1;
    }
    auto plain = qm_oauth_login::oauth_tokens::access_token_value(*token);
    json claims = json::object();
    for (const char* name : {"sub", "email", "name", "picture"})
        claims[name] = qm_oauth_login::oauth_tokens::user_claim(*token, name);
    emit({{"ok", true},
          {"claims", claims},
          {"access_token", plain ? *plain : ""},
          {"expiration_timestamp", token->access_token.expiration_timestamp},
          {"scopes", token->access_token.scopes}});
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qm_logger::set_logger_config({"QUILLMORE", std::string(kService), std::nullopt, 0, qm_logger::kVerbose});
    const qm_secure_storage::SecureStorageHandle handle = qm_secure_storage::secure_storage_handle(kService);
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "auto" && argc > 3)
        return run_auto(argc, argv);
    if (command == "logout") {
        bool closed = false;
        qm_oauth_login::logout(handle, [&] { closed = true; });
        emit({{"closed", closed}, {"entries", entries(handle)}});
        return 0;
    }
    if (command == "entries") {
        emit(entries(handle));
        return 0;
    }
    if (command == "save" && argc > 3) {
        auto saved = qm_secure_storage::save_secret(handle, argv[2], argv[3]);
        emit({{"ok", saved.has_value()}});
        return saved ? 0 : 1;
    }
    std::cerr << "usage: qm_oauth_login_probe auto|logout|entries|save ...\n";
    return 2;
}
