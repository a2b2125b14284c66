/*
 * Tests how settings are looked up, opened and reported when faulty. The fixture supplies an
 * environment held in a map and a temporary configuration folder, so its tests need no real
 * variables; only the process_settings_source test changes the real environment. Fixed protected
 * texts check the opening against known answers, and texts protected during the test cover further
 * pairs and faults. Each SignInSettings keeps its results, so a test prepares variables and files
 * first and then builds a new object.
 */
#include "settings/sign_in_settings.hpp"

#include <sys/stat.h>
#include <qm_logger/logger.hpp>
#include <qm_obfuscator/base91.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "protect_for_test.hpp"
#include "temporary_folder.hpp"

namespace {

using namespace settings;
using qm_obfuscator::testing::encode_custom_base64;
using qm_obfuscator::testing::protect_for_test;
using ::testing::HasSubstr;
using ::testing::Not;

// 62 ASCII characters and two of two bytes each: 64 characters in 66 bytes, so the alphabet has to
// be read by character and not by byte.
const std::string kAlphabet = "zyxwvutsrqponmlkjihgfedcbaZYXWVUTSRQPONMLKJIHGFEDCBA9876543210\xC3\x84\xC3\x96";
// 10 digits, 52 letters and 2 signs make the 64 distinct characters that rebuild_master_key asks
// for.
const std::string kMasterAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";
const std::string kMasterKey = "master key \xE2\x9C\x93";
const std::string kKeysYaml = "prod:\n  oauthtoken: k3y \xE2\x9C\x93";

// Made by an independent implementation: the master key above hidden behind "3xyz", and a pair whose key text is
// "settings key" and whose value is kKeysYaml.
const std::string kObfuscatedMasterKey = "#I2aXCrWgP5KeUIGm9KLDRsarDsTVF44";
const std::string kProtectedKey = "jcWppPGkedOtidqJcdOzhReUpsbCr7a5YdaWmfX8kNrOfB49jAn2iz";
const std::string kProtectedValue = "lPnQpwKwk7SdjRimf7OdicWFl8SKZMCDqc51p6CeZ9ifW8OPVwy6nw4JVO41UNuCWtmgZMnKecaYWgP";

// read_setting strips the final break, which leaves the three lines that open_settings_text
// requires.
std::string protected_pair(const std::string& key, const std::string& value) {
    return "protected-pair\n" + key + "\n" + value + "\n";
}

// A source with the given environment and the configuration folder of the test.
class Settings : public ::testing::Test {
protected:
    SettingsSource source() const {
        // The lambda holds a copy of the map, so later changes to variables_ do not reach a source
        // already made.
        return {[variables = variables_](const std::string& name) -> std::optional<std::string> {
                    auto found = variables.find(name);
                    if (found == variables.end())
                        return std::nullopt;
                    return found->second;
                },
                folder_.path()};
    }

    void write_file(const std::string& name, const std::string& text, mode_t mode = 0600) const {
        // The stream creates the file with a mode that depends on the umask, often readable by
        // others. The chmod sets the exact mode the test wants; without it even the good files
        // could be refused.
        std::ofstream(folder_.path() / name, std::ios::binary | std::ios::trunc) << text;
        ::chmod((folder_.path() / name).c_str(), mode);
    }

    void protect_with_master_key() {
        // These three settings are what opening any pair needs; the pair itself is left to the
        // test.
        variables_["ZELVORA_MASTER_KEY"] = kObfuscatedMasterKey;
        variables_["ZELVORA_MASTER_ALPHABET"] = kMasterAlphabet;
        variables_["ZELVORA_SETTINGS_ALPHABET"] = kAlphabet;
    }

    test_support::TemporaryFolder folder_;
    std::map<std::string, std::string> variables_;
};

TEST_F(Settings, known_answer_pair_opens) {
    // The two opening functions are checked alone first, so a failure further down points to the
    // lookup or to the parsing of the three lines.
    EXPECT_EQ(rebuild_master_key(kObfuscatedMasterKey, kMasterAlphabet).value(), kMasterKey);
    EXPECT_EQ(get_uncrypted_val(kProtectedKey, kProtectedValue, kMasterKey, kAlphabet).value(), kKeysYaml);

    protect_with_master_key();
    variables_["ZELVORA_TOKEN_KEYS"] = protected_pair(kProtectedKey, kProtectedValue);
    write_file("oauth_settings", "prod:\n  domain: http://127.0.0.1:1\n");
    SignInSettings settings(source());
    EXPECT_EQ(settings.token_keys().value(), kKeysYaml);
    // This plain text came from the file, as its variable is unset, and lost its final line break
    // in read_setting.
    EXPECT_EQ(settings.oauth_settings().value(), "prod:\n  domain: http://127.0.0.1:1");
    EXPECT_EQ(settings.master_key().value(), kMasterKey);
}

TEST_F(Settings, pairs_built_here_open_from_files) {
    // The test makes its own protected texts, the way a deployment would.
    const std::string value_key = "a value key";
    const std::string provider = "prod:\n  client_id: desktop\n  redirect_port: \"8400,8401\"\n";
    // The "==" added to the value text shows that trailing padding does not keep it from opening.
    write_file("oauth_settings",
               protected_pair(protect_for_test(value_key, kMasterKey, "0123456789abcdef", kAlphabet),
                              protect_for_test(provider, value_key, "fedcba9876543210", kAlphabet) + "=="));
    // The three files end in "\n", "\r\n" and no break at all; each must give the same text as if
    // it had none.
    write_file("master_key", kObfuscatedMasterKey + "\n");
    write_file("master_alphabet", kMasterAlphabet + "\r\n");
    write_file("settings_alphabet", kAlphabet);
    SignInSettings settings(source());
    // The opened value keeps its own final line break: only the stored text is stripped, not what
    // comes out of it.
    EXPECT_EQ(settings.oauth_settings().value(), provider);
    EXPECT_EQ(&settings.oauth_settings(), &settings.oauth_settings());  // computed once
}

TEST_F(Settings, missing_empty_or_exposed_settings_are_clear_errors) {
    struct Case {
        const char* name;
        std::optional<std::string> variable;
        std::optional<std::string> file;
        mode_t mode;
        std::string error;  // a part of the error text
        // Ordinary rows leave this out; the pipe and folder rows set it to have that kind of entry
        // made in place of a file.
        mode_t type = S_IFREG;
    };
    // The rows about access fail the same mask in different bits: 0640 leaves 040 for the group,
    // and 0602 leaves 02 for others.
    const Case cases[] = {
        {"nowhere", std::nullopt, std::nullopt, 0600,
         "The setting TOKEN_KEYS is missing: set ZELVORA_TOKEN_KEYS or write it to "},
        {"empty variable, no file", "", std::nullopt, 0600, "is missing"},
        {"empty file", std::nullopt, "\n\n", 0600, "The setting TOKEN_KEYS is empty"},
        {"readable by the group", std::nullopt, kKeysYaml, 0640, "no one else may read or write (chmod 600)"},
        {"writable by others", std::nullopt, kKeysYaml, 0602, "chmod 600"},
        // A pipe would keep the start-up waiting for a writer that never comes.
        {"a pipe", std::nullopt, std::nullopt, 0600, "token_keys is not a regular file", S_IFIFO},
        {"a folder", std::nullopt, std::nullopt, 0700, "token_keys is not a regular file", S_IFDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        variables_.erase("ZELVORA_TOKEN_KEYS");
        // Clears what the previous row left; remove also deletes an empty folder and does not mind
        // when nothing is there.
        std::filesystem::remove(folder_.path() / "token_keys");
        if (c.variable)
            variables_["ZELVORA_TOKEN_KEYS"] = *c.variable;
        if (c.file)
            write_file("token_keys", *c.file, c.mode);
        if (c.type == S_IFIFO) {
            ASSERT_EQ(::mkfifo((folder_.path() / "token_keys").c_str(), c.mode), 0);
        }
        if (c.type == S_IFDIR)
            std::filesystem::create_directory(folder_.path() / "token_keys");
        // A new object for each row, because an earlier one would keep returning its stored error.
        SignInSettings settings(source());
        ASSERT_TRUE(settings.token_keys().is_error());
        EXPECT_THAT(settings.token_keys().error().text(), HasSubstr(c.error));
    }
    // The variable wins over the file, and an empty variable falls back to the file.
    std::filesystem::remove(folder_.path() / "token_keys");
    write_file("token_keys", "from: file\n");
    variables_["ZELVORA_TOKEN_KEYS"] = "from: variable";
    // The temporary object lives until the end of the statement, so the reference into it is still
    // valid when compared.
    EXPECT_EQ(SignInSettings(source()).token_keys().value(), "from: variable");
    variables_["ZELVORA_TOKEN_KEYS"] = "";
    EXPECT_EQ(SignInSettings(source()).token_keys().value(), "from: file");
}

TEST(ProcessSettings, the_texts_leave_the_environment_once_read) {
    // Without the settings:: prefix the two master names would mean this test's own strings, not
    // the SettingName constants.
    const SettingName* names[] = {&kOAuthSettings, &kTokenKeys, &settings::kMasterKey, &settings::kMasterAlphabet,
                                  &kSettingsAlphabet};
    for (const SettingName* name : names)
        ::setenv(std::string(name->variable).c_str(), ("secret " + std::string(name->label)).c_str(), 1);

    const SettingsSource source = process_settings_source();

    for (const SettingName* name : names) {
        SCOPED_TRACE(name->variable);
        // Both halves matter: the variable is gone from the process, yet the source still returns
        // its text from the captured map.
        EXPECT_EQ(std::getenv(std::string(name->variable).c_str()), nullptr);
        EXPECT_EQ(source.environment(std::string(name->variable)), "secret " + std::string(name->label));
    }
    // A process started now inherits none of them.
    std::string inherited;
    // The env command prints what it inherited, so its output shows the environment of a process
    // started after the capture.
    FILE* child = ::popen("env", "r");
    ASSERT_NE(child, nullptr);
    char buffer[4096];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, child))
        inherited.append(buffer, got);
    ::pclose(child);
    // Every value set above begins with "secret ", so one search covers all five; the next one
    // covers the variable names.
    EXPECT_THAT(inherited, Not(HasSubstr("secret ")));
    EXPECT_THAT(inherited, Not(HasSubstr("ZELVORA_")));
}

TEST_F(Settings, protected_form_faults_are_errors) {
    struct Case {
        const char* name;
        std::string obfuscated;
        std::string master_alphabet;
        std::string pair;
        std::string error;
    };
    const std::string pair = protected_pair(kProtectedKey, kProtectedValue);
    auto hidden = [](const std::string& text) {
        return "#" + encode_custom_base64(qm_obfuscator::encode_base91(text), kMasterAlphabet);
    };
    // Each row gets past the earlier checks to reach its own: hidden("0") decodes but leaves an
    // empty key, '+' is not in the master alphabet, and substr(1) leaves 63 characters. The last
    // row has two lines where three are needed.
    const Case cases[] = {
        {"master key decodes to nothing", hidden("0"), kMasterAlphabet, pair, "the master key is empty"},
        {"other master key", hidden("0another master key"), kMasterAlphabet, pair, "K Decryption error: "},
        {"master key outside its alphabet", "#+++", kMasterAlphabet, pair, "outside MASTER_ALPHABET"},
        {"short master alphabet", kObfuscatedMasterKey, kMasterAlphabet.substr(1), pair, "64 distinct"},
        {"value under another key", kObfuscatedMasterKey, kMasterAlphabet,
         protected_pair(kProtectedKey, protect_for_test("x", "other", "0123456789abcdef", kAlphabet)),
         "Decryption error: "},
        {"one line only", kObfuscatedMasterKey, kMasterAlphabet, "protected-pair\n" + kProtectedKey,
         "needs a key line and a value line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the good values first, since the map still holds the faulty ones of the
        // previous row.
        protect_with_master_key();
        variables_["ZELVORA_MASTER_KEY"] = c.obfuscated;
        variables_["ZELVORA_MASTER_ALPHABET"] = c.master_alphabet;
        variables_["ZELVORA_OAUTH_SETTINGS"] = c.pair;
        SignInSettings settings(source());
        ASSERT_TRUE(settings.oauth_settings().is_error());
        EXPECT_THAT(settings.oauth_settings().error().text(), HasSubstr(c.error));
    }
    // Called directly, because rebuild_master_key already turns an empty key into an error before
    // the lookup path gets this far.
    EXPECT_EQ(get_uncrypted_val(kProtectedKey, kProtectedValue, "", kAlphabet).error().text(),
              "The master key is empty");
}

TEST_F(Settings, no_secret_reaches_the_log) {
    const std::string log_file = (folder_.path() / "log.txt").string();
    ASSERT_TRUE(qm_logger::set_logger_config({.company = "TEST",
                                              .application = "test",
                                              .log_file = log_file,
                                              .output_mode = 3,
                                              .min_level = qm_logger::kVerbose}));
    protect_with_master_key();
    variables_["ZELVORA_TOKEN_KEYS"] = protected_pair(kProtectedKey, kProtectedValue);
    // This value is protected under a key other than the one its key text opens to, so the first
    // step succeeds and the second fails.
    variables_["ZELVORA_OAUTH_SETTINGS"] =
        protected_pair(kProtectedKey, protect_for_test("x", "other", "0123456789abcdef", kAlphabet));
    SignInSettings settings(source());
    EXPECT_TRUE(settings.token_keys().has_value());
    EXPECT_TRUE(settings.oauth_settings().is_error());
    EXPECT_TRUE(rebuild_master_key("#+++", kMasterAlphabet).is_error());
    // Log lines can still be queued, so they have to be written out before the file is read.
    qm_logger::flush_logger();

    std::ifstream stream(log_file);
    std::string log((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // These two checks prove that the failures were logged; with an empty log the searches for
    // secrets below would pass without showing anything.
    EXPECT_THAT(log, HasSubstr("get_uncrypted_val|>|Decryption error"));
    EXPECT_THAT(log, HasSubstr("MK|>|Error getting MK"));
    // Besides the master key and its alphabet, this covers the opened key text and a piece of the
    // opened value.
    for (const std::string& secret : {kMasterKey, std::string("settings key"), std::string("k3y"), kMasterAlphabet}) {
        EXPECT_THAT(log, Not(HasSubstr(secret)));
    }
}

}  // namespace
