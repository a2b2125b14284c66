/*
 * Looks up the sign-in settings texts and opens those stored in protected form. A lookup takes the
 * text captured from the environment first and falls back to an owner-only file. A text whose
 * first line is the protected header is opened in two steps: the master key opens the key text,
 * and the opened key opens the value text. SignInSettings keeps each result, whether text or
 * error, in a cell filled once, so later readers get the same object.
 */
#include "settings/sign_in_settings.hpp"

#include <os/folders.hpp>
#include <os/private_files.hpp>
#include <qm_logger/logger.hpp>
#include <qm_obfuscator/base64.hpp>
#include <qm_obfuscator/base91.hpp>
#include <qm_obfuscator/encryptor.hpp>
#include <qm_obfuscator/obfuscator.hpp>
#include <qm_string_utils/string_utils.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "settings/ini_config.hpp"

namespace settings {

namespace {

constexpr std::string_view kModule = "zelvora_desktop_free::global_sec_const";
constexpr std::string_view kProtectedHeader = "protected-pair";

// The callback keeps only the pointer, so pass a string literal, as the callers here do; its text
// stays valid whenever the logger reads it.
void log_error(std::string_view function, const char* message) {
    qm_logger::log(qm_logger::kError, kModule, function, [=] { return message; });
}

// Removes every trailing break, not just one: "\n\n" becomes empty, which read_setting then
// reports as an empty setting.
std::string without_trailing_line_breaks(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Splits at '\n' and drops one '\r' before it. A final break adds no empty line: "a\r\n\nb\n"
// gives "a", "" and "b". Empty text gives no lines at all.
std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        // The last line may have no break; npos + 1 would wrap to 0 and the loop would never
        // advance.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// The file's text when it exists, belongs to the user and no one else may read or write it. A pipe at the path
// is refused like any other file that is not a regular one, instead of waiting for a writer.
base::Result<std::optional<std::string>> read_owner_only_file(const std::filesystem::path& path) {
    base::Result<os::RegularFile> file = os::read_regular_file(path);
    const bool refused = file.is_error() && file.error().code() == os::kNotRegularFile;
    // A file that does not exist is no error here: the empty optional lets read_setting name both
    // places where the setting can be supplied.
    if (file.is_error() && file.error().code() == ENOENT)
        return std::optional<std::string>();
    if (file.is_error() && !refused)
        return file.error().with_prefix("Cannot read the setting file: ");
    if (refused)
        return base::Error("The setting file " + path.string() + " is not a regular file");
    // No group or other permission bit may be set: 0600 leaves 0 under this mask, while 0640
    // leaves 040 and is refused.
    if (file.value().owner != ::geteuid() || (file.value().mode & (S_IRWXG | S_IRWXO)) != 0) {
        return base::Error("The setting file " + path.string() +
                           " must be a file of yours that no one else may read or write (chmod 600)");
    }
    return std::optional<std::string>(std::move(file.value().bytes));
}

}  // namespace

SettingsSource process_settings_source() {
    std::filesystem::path base;
    // An unset, empty or relative XDG_CONFIG_HOME is passed over in favour of .config in the
    // user's home folder.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && std::filesystem::path(xdg).is_absolute())
        base = xdg;
    else if (auto home = os::user_profile_folder())
        base = *home / ".config";
    // The texts are taken out of the environment, so no process started later (the web views' helpers among
    // them) inherits them.
    auto taken = std::make_shared<std::map<std::string, std::string>>();
    for (const SettingName* name : {&kOAuthSettings, &kTokenKeys, &kMasterKey, &kMasterAlphabet, &kSettingsAlphabet}) {
        // The copy supplies the terminating null that getenv and unsetenv need and a string_view
        // does not promise.
        const std::string variable(name->variable);
        if (const char* value = std::getenv(variable.c_str()))
            taken->emplace(variable, value);
        ::unsetenv(variable.c_str());
    }
    // The lambda shares ownership of the map, so the texts live as long as any copy of the source,
    // and lookups no longer touch the real environment.
    return {[taken](const std::string& variable) -> std::optional<std::string> {
                const auto found = taken->find(variable);
                if (found == taken->end())
                    return std::nullopt;
                return found->second;
            },
            base / settings::kPackageName};
}

base::Result<std::string> read_setting(const SettingsSource& source, const SettingName& name) {
    const std::filesystem::path file = source.config_folder / name.file;
    std::optional<std::string> text = source.environment(std::string(name.variable));
    // Tracks which place supplied the text, so that the error for an empty setting points to the
    // right one.
    std::string where = "the environment variable " + std::string(name.variable);
    if (!text || text->empty()) {
        // An empty variable counts as unset. When the variable has text, the file is not opened,
        // so its permissions do not matter then.
        text = TRY(read_owner_only_file(file));
        where = file.string();
    }
    if (!text)
        return base::Error("The setting " + std::string(name.label) + " is missing: set " + std::string(name.variable) +
                           " or write it to " + file.string() + " (mode 600)");
    std::string value = without_trailing_line_breaks(std::move(*text));
    if (value.empty())
        return base::Error("The setting " + std::string(name.label) + " is empty (" + where + ")");
    return value;
}

base::Result<std::string> rebuild_master_key(std::string_view obfuscated, std::string_view master_alphabet) {
    // The decoders' own error texts would quote characters of the secret, so the errors here say less.
    auto fail = [](const char* reason) {
        log_error("MK", "Error getting MK");
        return base::Error(std::string("Error getting MK: ") + reason);
    };
    auto decoder = qm_obfuscator::CustomBase64Decoder::create(master_alphabet);
    if (decoder.is_error())
        return fail("MASTER_ALPHABET is not 64 distinct characters");
    auto decoded = decoder.value().decode(qm_string_utils::skip_chars(obfuscated, 1));
    if (decoded.is_error())
        return fail("MASTER_KEY holds a character outside MASTER_ALPHABET");
    const std::string text = qm_obfuscator::decode_base91(decoded.value());
    if (!qm_string_utils::is_valid_utf8(text))
        return fail("MASTER_KEY does not decode to a text");
    std::string master_key = qm_obfuscator::deobfuscate(text);
    if (master_key.empty())
        return fail("the master key is empty");
    return master_key;
}

// The prefix tells which step failed: "K Decryption error" means the key text did not open with
// the master key, "Decryption error" that the value text did not open with the opened key.
base::Result<std::string> get_uncrypted_val(std::string_view protected_key, std::string_view protected_value,
                                            std::string_view master_key, std::string_view alphabet) {
    if (master_key.empty())
        return base::Error("The master key is empty");
    base::Result<std::string> key = qm_obfuscator::decrypt(protected_key, master_key, alphabet);
    if (key.is_error()) {
        log_error("get_uncrypted_val", "K Decryption error");
        return key.error().with_prefix("K Decryption error: ");
    }
    base::Result<std::string> value = qm_obfuscator::decrypt(protected_value, key.value(), alphabet);
    if (value.is_error()) {
        log_error("get_uncrypted_val", "Decryption error");
        return value.error().with_prefix("Decryption error: ");
    }
    return value;
}

const base::Result<std::string>& SignInSettings::oauth_settings() const {
    return settings_text(oauth_settings_, kOAuthSettings);
}

const base::Result<std::string>& SignInSettings::token_keys() const {
    return settings_text(token_keys_, kTokenKeys);
}

const base::Result<std::string>& SignInSettings::master_key() const {
    std::call_once(master_key_.once, [this] {
        // Both settings are read before either is checked; when both fail, the MASTER_KEY error is
        // the one kept. A stored error is final for this object, with no second attempt.
        auto obfuscated = read_setting(source_, kMasterKey);
        auto alphabet = read_setting(source_, kMasterAlphabet);
        if (obfuscated.is_error())
            master_key_.value.emplace(obfuscated.release_error());
        else if (alphabet.is_error())
            master_key_.value.emplace(alphabet.release_error());
        else
            master_key_.value.emplace(rebuild_master_key(obfuscated.value(), alphabet.value()));
    });
    return *master_key_.value;
}

// Concurrent first readers wait in call_once until the cell is filled, so the dereference below
// finds a value.
const base::Result<std::string>& SignInSettings::settings_text(Cell& cell, const SettingName& name) const {
    std::call_once(cell.once, [&] { cell.value.emplace(open_settings_text(name)); });
    return *cell.value;
}

base::Result<std::string> SignInSettings::open_settings_text(const SettingName& name) const {
    std::string text = TRY(read_setting(source_, name));
    std::vector<std::string> lines = lines_of(text);
    // front() is valid because read_setting returns no empty text. A first line that differs in
    // any way from the header makes the whole text count as plain.
    if (lines.front() != kProtectedHeader)
        return text;
    if (lines.size() != 3 || lines[1].empty() || lines[2].empty())
        return base::Error("The protected form of " + std::string(name.label) +
                           " needs a key line and a value line after \"" + std::string(kProtectedHeader) + "\"");
    // This runs inside the call_once of another cell; master_key_ has its own flag, so the nested
    // call does not deadlock. Plain texts return earlier and need no master key.
    const base::Result<std::string>& master_key = this->master_key();
    if (master_key.is_error())
        return master_key.error();
    std::string alphabet = TRY(read_setting(source_, kSettingsAlphabet));
    return get_uncrypted_val(lines[1], lines[2], master_key.value(), alphabet);
}

const SignInSettings& sign_in_settings() {
    static const SignInSettings settings(process_settings_source());
    return settings;
}

const base::Result<std::string>& oauth_settings() {
    return sign_in_settings().oauth_settings();
}

const base::Result<std::string>& token_keys() {
    return sign_in_settings().token_keys();
}

}  // namespace settings
