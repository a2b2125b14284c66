/*
 * Supplies the sign-in settings, each taken from an environment variable or, failing that, from a
 * file in the user's configuration folder. A settings text may be plain or start with a header
 * line that marks it as protected; the protected form is opened with a key that is itself opened
 * with the rebuilt master key. SignInSettings keeps every outcome, errors included, in a cell
 * filled once, so threads may ask at the same time and get the same result. The free functions at
 * the end serve one instance shared by the process.
 */
#include "global_sec_const.hpp"

#include <os/folders.hpp>
#include <qm_logger/logger.hpp>
#include <qm_obfuscator/base64.hpp>
#include <qm_obfuscator/base91.hpp>
#include <qm_obfuscator/encryptor.hpp>
#include <qm_obfuscator/obfuscator.hpp>
#include <qm_string_utils/string_utils.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ini_config.hpp"

namespace global_sec_const {

namespace {

constexpr std::string_view kModule = "zelvora_desktop_free::global_sec_const";
constexpr std::string_view kProtectedHeader = "protected-pair";

void log_error(std::string_view function, const char* message) {
    qm_logger::log(qm_logger::kError, kModule, function, [=] { return message; });
}

// Takes off the line break an editor leaves at the end of a file: "abc\r\n" becomes "abc". Breaks
// inside the text stay, which the three-line protected form depends on.
std::string without_trailing_line_breaks(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Splits at '\n' and drops a '\r' before it. "a\r\n\nb\n" gives "a", "" and "b": an empty line in
// the middle counts, a final break adds none, and an empty text has no lines.
std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        // Without a further '\n' the whole rest is removed, which ends the loop. npos + 1 would
        // wrap around to 0, remove nothing and repeat the last line forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// The file's text when it exists, belongs to the user and no one else may read or write it.
base::Result<std::optional<std::string>> read_owner_only_file(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A file that does not exist is no error but an empty optional, so that read_setting can
        // name both places where the setting may be given.
        if (errno == ENOENT)
            return std::optional<std::string>();
        return base::Error("Cannot open the setting file " + path.string() + ": " + std::strerror(errno), errno);
    }
    struct stat info {};
    // The checks look at the open descriptor, not at the path, so the file examined is the file
    // read even if the path is replaced in between. Mode 0600 passes; 0640 is refused for its
    // group read bit.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::close(fd);
        return base::Error("The setting file " + path.string() +
                           " must be a file of yours that no one else may read or write (chmod 600)");
    }
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    // A read broken off by a signal returns -1 with EINTR and is repeated. The loop body then has
    // nothing to append, hence the test of `got`: -1 cast to size_t would be a huge length.
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0)
            text.append(buffer, static_cast<std::size_t>(got));
    }
    // Saved at once, because close may overwrite errno before the message below is built.
    int read_errno = errno;
    ::close(fd);
    if (got < 0)
        return base::Error("Cannot read the setting file " + path.string() + ": " + std::strerror(read_errno),
                           read_errno);
    return std::optional<std::string>(std::move(text));
}

}  // namespace

SettingsSource process_settings_source() {
    std::filesystem::path base;
    // A relative XDG_CONFIG_HOME is passed over like a missing one, and .config in the user's home
    // folder is taken instead; otherwise the files found would depend on the working directory.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && std::filesystem::path(xdg).is_absolute())
        base = xdg;
    else if (auto home = os::user_profile_folder())
        base = *home / ".config";
    return {[](const std::string& variable) -> std::optional<std::string> {
                const char* value = std::getenv(variable.c_str());
                if (value == nullptr)
                    return std::nullopt;
                // Copied into a string, since the text getenv points to may change or vanish with
                // a later change of the environment.
                return std::string(value);
            },
            base / ini_config::kPackageName};
}

// The environment goes before the file, and the file is not even opened when the variable holds
// text. `where` follows the source that was used, so the error for an empty setting points to the
// right place.
base::Result<std::string> read_setting(const SettingsSource& source, const SettingName& name) {
    const std::filesystem::path file = source.config_folder / name.file;
    std::optional<std::string> text = source.environment(std::string(name.variable));
    std::string where = "the environment variable " + std::string(name.variable);
    // A variable that is set but empty counts as not set.
    if (!text || text->empty()) {
        text = TRY(read_owner_only_file(file));
        where = file.string();
    }
    if (!text)
        return base::Error("The setting " + std::string(name.label) + " is missing: set " + std::string(name.variable) +
                           " or write it to " + file.string() + " (mode 600)");
    // The emptiness test comes after the stripping, so a file holding nothing but line breaks is
    // reported as empty. Callers can therefore rely on a successful result having at least one
    // character.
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

// Two steps: the master key opens protected_key, and the key found there opens protected_value.
// The same alphabet serves both. The prefix "K Decryption error" tells a failure of the first step
// from one of the second.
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
    // Both settings are read before either is judged; when both fail, the error of kMasterKey is
    // the one kept. A failure is kept as well, so a corrected file has no effect on this object
    // once the key has been asked for.
    std::call_once(master_key_.once, [this] {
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

const base::Result<std::string>& SignInSettings::settings_text(Cell& cell, const SettingName& name) const {
    // Opening a protected text calls master_key() while this cell's once flag is still held. That
    // works because master_key_ has a flag of its own; entering the same flag again from inside
    // would deadlock.
    std::call_once(cell.once, [&] { cell.value.emplace(open_settings_text(name)); });
    return *cell.value;
}

base::Result<std::string> SignInSettings::open_settings_text(const SettingName& name) const {
    std::string text = TRY(read_setting(source_, name));
    std::vector<std::string> lines = lines_of(text);
    // front() has a line to return because read_setting refuses an empty text. A text without the
    // header is handed back as it stands and needs neither the master key nor the alphabet.
    if (lines.front() != kProtectedHeader)
        return text;
    // Exactly three lines are accepted: header, key, value. Line breaks at the end were stripped
    // before, so they do not count as a fourth line.
    if (lines.size() != 3 || lines[1].empty() || lines[2].empty())
        return base::Error("The protected form of " + std::string(name.label) +
                           " needs a key line and a value line after \"" + std::string(kProtectedHeader) + "\"");
    const base::Result<std::string>& master_key = this->master_key();
    if (master_key.is_error())
        return master_key.error();
    std::string alphabet = TRY(read_setting(source_, kSettingsAlphabet));
    return get_uncrypted_val(lines[1], lines[2], master_key.value(), alphabet);
}

const SignInSettings& sign_in_settings() {
    // Built on the first call, which the language makes once even with several threads. The
    // configuration folder is fixed at that moment, while a setting is read when it is first asked
    // for.
    static const SignInSettings settings(process_settings_source());
    return settings;
}

const base::Result<std::string>& oauth_settings() {
    return sign_in_settings().oauth_settings();
}

const base::Result<std::string>& token_keys() {
    return sign_in_settings().token_keys();
}

}  // namespace global_sec_const
