#pragma once

#include <base/result.hpp>

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// The two sign-in settings texts, OAUTH_SETTINGS (the provider settings) and TOKEN_KEYS (the token-encryption
// key), read at run time and never built into the program. Each setting comes from an environment variable or,
// when that is unset or empty, from an owner-only file of the same name in the configuration folder
// ($XDG_CONFIG_HOME/zelvora-desktop-free). A settings text is plain YAML, or the protected form:
//
//     protected-pair
//     <protected key text>
//     <protected value text>
//
// which is opened with the master key MK, rebuilt from the settings MASTER_KEY (the obfuscated master-key text)
// and MASTER_ALPHABET, and with SETTINGS_ALPHABET, the alphabet of the protected texts.
namespace settings {

struct SettingName {
    std::string_view label;     // as errors name it
    std::string_view variable;  // the environment variable
    std::string_view file;      // the file in the configuration folder
};

inline constexpr SettingName kOAuthSettings{"OAUTH_SETTINGS", "ZELVORA_OAUTH_SETTINGS", "oauth_settings"};
inline constexpr SettingName kTokenKeys{"TOKEN_KEYS", "ZELVORA_TOKEN_KEYS", "token_keys"};
inline constexpr SettingName kMasterKey{"MASTER_KEY", "ZELVORA_MASTER_KEY", "master_key"};
inline constexpr SettingName kMasterAlphabet{"MASTER_ALPHABET", "ZELVORA_MASTER_ALPHABET", "master_alphabet"};
inline constexpr SettingName kSettingsAlphabet{"SETTINGS_ALPHABET", "ZELVORA_SETTINGS_ALPHABET", "settings_alphabet"};

// Where settings are looked up; the program uses the process environment and the user's configuration folder.
struct SettingsSource {
    std::function<std::optional<std::string>(const std::string& variable)> environment;
    std::filesystem::path config_folder;
};

// The process's source. The settings variables are read once, here, and removed from the environment: call it
// before any other thread runs.
SettingsSource process_settings_source();

// One setting's text (trailing line breaks removed); a missing or empty setting, or a file that others may read
// or that belongs to someone else, is an error that says where the setting is looked for.
base::Result<std::string> read_setting(const SettingsSource& source, const SettingName& name);

// MK from the obfuscated master-key text and its alphabet; an empty master key is an error.
base::Result<std::string> rebuild_master_key(std::string_view obfuscated, std::string_view master_alphabet);

// Opens a protected pair: the key text opens with the master key, the value text with the opened key.
base::Result<std::string> get_uncrypted_val(std::string_view protected_key, std::string_view protected_value,
                                            std::string_view master_key, std::string_view alphabet);

// The settings of one source, each computed by its first reader and then kept for the whole run.
class SignInSettings {
public:
    explicit SignInSettings(SettingsSource source) : source_(std::move(source)) {}
    SignInSettings(const SignInSettings&) = delete;
    SignInSettings& operator=(const SignInSettings&) = delete;

    [[nodiscard]] const base::Result<std::string>& oauth_settings() const;
    [[nodiscard]] const base::Result<std::string>& token_keys() const;
    [[nodiscard]] const base::Result<std::string>& master_key() const;

private:
    struct Cell {
        std::once_flag once;
        std::optional<base::Result<std::string>> value;
    };

    const base::Result<std::string>& settings_text(Cell& cell, const SettingName& name) const;
    base::Result<std::string> open_settings_text(const SettingName& name) const;

    SettingsSource source_;
    mutable Cell oauth_settings_;
    mutable Cell token_keys_;
    mutable Cell master_key_;
};

// The program's settings: the process environment and the user's configuration folder. Its first call takes
// the settings out of the environment (see process_settings_source).
const SignInSettings& sign_in_settings();

// OAUTH_SETTINGS and TOKEN_KEYS of the program (the opened provider settings and keys texts).
const base::Result<std::string>& oauth_settings();
const base::Result<std::string>& token_keys();

}  // namespace settings
