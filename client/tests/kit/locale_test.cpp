/*
 * Covers how the interface language is found at start and kept afterwards. locale::init takes the
 * first recognised language from POOL_LANG, the stored "lang" entry and the system's locale
 * variables, falls back to English, and puts the result in the global text::LANG. locale::choose
 * changes that global and stores the code for the next init. The tests edit the environment of the
 * whole process, so they must not share it with other running threads.
 */
#include "client/src/kit/locale.h"

#include "client/src/kit/account.h"
#include "platform/src/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace locale = pool_client::locale;
using pool_client::text::Lang;

// A private data folder and a controlled environment for the language sources.
struct Locale : ::testing::Test {
    // Only the variables listed here are saved and restored, so a new one used by a test belongs
    // in this list, unless the test puts it back itself.
    static constexpr const char* VARS[] = {"POOL_LANG", "POOL_HOME",   "LANGUAGE",
                                           "LC_ALL",    "LC_MESSAGES", "LANG"};
    // Left empty for a variable that was not set, which TearDown must tell apart from one set to
    // an empty string.
    std::optional<std::string> saved[std::size(VARS)];
    fs::path home;

    void SetUp() override {
        for (std::size_t i = 0; i < std::size(VARS); ++i) {
            // Copied into a string at once, because the pointer from getenv may not outlive the
            // unsetenv that follows.
            if (const char* v = std::getenv(VARS[i])) saved[i] = v;
            ::unsetenv(VARS[i]);
        }
        // The process id keeps test programs running side by side out of each other's folder. Ids
        // are reused, so leftovers under the same name are removed first.
        home = fs::temp_directory_path() / ("pool-locale-" + std::to_string(::getpid()));
        fs::remove_all(home);
        ::setenv("POOL_HOME", home.c_str(), 1);
    }
    void TearDown() override {
        for (std::size_t i = 0; i < std::size(VARS); ++i) {
            if (saved[i]) {
                ::setenv(VARS[i], saved[i]->c_str(), 1);
            } else {
                ::unsetenv(VARS[i]);
            }
        }
        fs::remove_all(home);
        pool_client::text::LANG = Lang::En;
    }
};

TEST_F(Locale, Recognise) {
    struct Case {
        const char* text;
        std::optional<Lang> want;
    };
    // Case, surrounding blanks and anything after a separator don't matter, and be, kk and ky
    // share Russian. The code itself must be exactly two letters: "eng" and "e" fail, as does
    // "-en", which starts with a separator.
    const Case cases[] = {
        {"ru", Lang::Ru},           {"be", Lang::Ru},          {"kk", Lang::Ru},
        {"ky", Lang::Ru},           {"EN_gb.UTF-8", Lang::En}, {" zh-Hans ", Lang::Zh},
        {"es@euro", Lang::Es},      {"fr.UTF-8", Lang::Fr},    {"\tAR\n", Lang::Ar},
        {"de", std::nullopt},       {"eng", std::nullopt},     {"", std::nullopt},
        {"e", std::nullopt},        {"-en", std::nullopt},     {"C", std::nullopt},
        {"\xFF\xFE", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(locale::recognise(c.text), c.want) << c.text;
}

TEST_F(Locale, SystemLanguageTable) {
    EXPECT_EQ(locale::system_code(0x0419), "ru");
    EXPECT_EQ(locale::system_code(0x0804), "zh");
    // In these Windows identifiers the low ten bits are the language and the rest the region:
    // 0x0C0A & 0x3FF is 0x0A, Spanish.
    EXPECT_EQ(locale::system_code(0x0C0A), "es");
    EXPECT_EQ(locale::system_code(0x043F), "kk");
    EXPECT_EQ(locale::system_code(0x0440), "ky");
    EXPECT_EQ(locale::system_code(0x0423), "be");
    EXPECT_EQ(locale::system_code(0x0407), std::nullopt); // German
}

TEST_F(Locale, InitTakesOptionThenStoredThenSystem) {
    EXPECT_EQ(locale::init(), Lang::En); // nothing anywhere
    ::setenv("LANG", "de_DE.UTF-8", 1);
    // A system language outside the six gives English, the same as no setting at all.
    EXPECT_EQ(locale::init(), Lang::En);
    ::setenv("LANG", "be_BY.UTF-8", 1);
    EXPECT_EQ(locale::init(), Lang::Ru);
    EXPECT_EQ(pool_client::text::LANG.load(), Lang::Ru);
    ::setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(locale::init(), Lang::Fr);

    ASSERT_TRUE(pool_client::account::store::write("lang", " \n"));
    EXPECT_EQ(locale::init(), Lang::Fr); // an empty entry is passed over
    // From here the stored entry wins over the French LANG, and its line end is ignored.
    ASSERT_TRUE(pool_client::account::store::write("lang", "es\n"));
    EXPECT_EQ(locale::init(), Lang::Es);

    ::setenv("POOL_LANG", "xx", 1); // unrecognised: falls through
    EXPECT_EQ(locale::init(), Lang::Es);
    ::setenv("POOL_LANG", "kk", 1);
    EXPECT_EQ(locale::init(), Lang::Ru);
    ::setenv("POOL_LANG", "EN_us.ISO-8859-1", 1);
    // The option beats the stored Spanish, whatever its case, region or encoding.
    EXPECT_EQ(locale::init(), Lang::En);
}

TEST_F(Locale, ChooseIsRememberedForTheNextStart) {
    ::setenv("LANG", "en_US.UTF-8", 1);
    EXPECT_TRUE(locale::choose(Lang::Zh));
    EXPECT_EQ(pool_client::text::LANG.load(), Lang::Zh);
    EXPECT_EQ(pool_client::account::store::read("lang", 1024), "zh");
    // Imitates a fresh start: with the global back at English and LANG naming English too, Chinese
    // can only come from the store.
    pool_client::text::LANG = Lang::En;
    EXPECT_EQ(locale::init(), Lang::Zh);
    ::setenv("POOL_LANG", "ar", 1);
    EXPECT_EQ(locale::init(), Lang::Ar);

    // Without a data folder the language still changes for this run.
    ::unsetenv("POOL_HOME");
    // HOME and XDG_DATA_HOME are not in VARS, so this test keeps copies of its own before clearing
    // them.
    const std::optional<std::string> old_home =
        std::getenv("HOME") ? std::optional<std::string>(std::getenv("HOME")) : std::nullopt;
    const std::optional<std::string> old_xdg =
        std::getenv("XDG_DATA_HOME") ? std::optional<std::string>(std::getenv("XDG_DATA_HOME"))
                                     : std::nullopt;
    ::unsetenv("HOME");
    ::unsetenv("XDG_DATA_HOME");
    {
        // Catches what the failed write logs, so that it stays out of the test's output.
        const pool_platform::log::Sink sink;
        EXPECT_FALSE(locale::choose(Lang::Fr));
    }
    EXPECT_EQ(pool_client::text::LANG.load(), Lang::Fr);
    // The checks above are EXPECT, which carries on after a failure, so the variables are put back
    // either way.
    if (old_home) ::setenv("HOME", old_home->c_str(), 1);
    if (old_xdg) ::setenv("XDG_DATA_HOME", old_xdg->c_str(), 1);
}

} // namespace
