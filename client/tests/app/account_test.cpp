#include "client/src/app/signin.h"
#include "client/src/kit/account.h"
#include "client/src/kit/settings.h"
#include "client/src/offline/crew.h"
#include "client/src/offline/layouts.h"
#include "client/src/table/coach.h"
#include "client/src/table/seat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace store = pool_client::account::store;

// Points the data folder at a fresh temporary folder; restores the environment after.
struct Store : ::testing::Test {
    fs::path root;
    std::optional<std::string> saved[3];
    static constexpr const char* VARS[3] = {"POOL_HOME", "XDG_DATA_HOME", "HOME"};

    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            if (const char* v = std::getenv(VARS[i])) saved[i] = v;
        }
        root = fs::temp_directory_path() /
               ("pool-store-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        ::setenv("POOL_HOME", (root / "data").c_str(), 1);
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) {
            if (saved[i]) {
                ::setenv(VARS[i], saved[i]->c_str(), 1);
            } else {
                ::unsetenv(VARS[i]);
            }
        }
        fs::remove_all(root);
    }
    void put(const std::string& name, const std::string& bytes) {
        fs::create_directories(root / "data");
        std::ofstream(root / "data" / name, std::ios::binary) << bytes;
    }
};

TEST_F(Store, WritesCreateTheFolderAndReadsComeBackTrimmed) {
    EXPECT_FALSE(fs::exists(root / "data"));
    EXPECT_TRUE(store::write("lang", "zh\n"));
    EXPECT_EQ(store::read("lang"), "zh");
    std::ifstream f(root / "data" / "lang", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "zh\n"); // stored as given
    EXPECT_FALSE(fs::exists(root / "data" / "lang.tmp"));

    EXPECT_TRUE(store::write("lang", "en"));
    EXPECT_EQ(store::read("lang"), "en");

    const std::string nul("a\0b", 3);
    EXPECT_TRUE(store::write("nul", nul));
    EXPECT_EQ(store::read("nul"), nul);

    put("seat", " \t\n\u3000ABC 123\u00A0\r\n");
    EXPECT_EQ(store::read("seat"), "ABC 123");
    put("blank", "  \n\t \u2029 ");
    EXPECT_EQ(store::read("blank"), std::nullopt);
}

TEST_F(Store, MissingEntriesAreSilent) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(store::read("nothing"), std::nullopt);
    store::remove("nothing");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    put("gone", "x");
    store::remove("gone");
    EXPECT_FALSE(fs::exists(root / "data" / "gone"));
}

TEST_F(Store, UnreadableAndUnwritableEntriesSayWhy) {
    put("bad", "ok\xC3\x28");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(store::read("bad"), std::nullopt);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("файл " + (root / "data" / "bad").string() + ": ", 0), 0u) << err;
    EXPECT_EQ(err.back(), '\n');

    fs::create_directories(root / "data" / "taken" / "inner");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(store::write("taken", "x"));
    EXPECT_EQ(store::read("taken"), std::nullopt);
    store::remove("taken");
    err = ::testing::internal::GetCapturedStderr();
    const std::string line = "файл " + (root / "data" / "taken").string() + ": ";
    std::size_t lines = 0;
    for (auto at = err.find(line); at != std::string::npos; at = err.find(line, at + 1)) ++lines;
    EXPECT_EQ(lines, 3u) << err;
    EXPECT_TRUE(fs::is_directory(root / "data" / "taken" / "inner"));
}

TEST_F(Store, NamesThatLeaveTheFolderAreRefused) {
    ::testing::internal::CaptureStderr();
    for (const char* name : {"../escape", "a/b", "..", ".", "", "c:\\x"}) {
        EXPECT_FALSE(store::write(name, "x")) << name;
        EXPECT_EQ(store::read(name), std::nullopt) << name;
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fs::exists(root / "escape"));
}

TEST_F(Store, FolderChoice) {
    EXPECT_EQ(store::dir(), fs::path(root / "data"));
    ::setenv("POOL_HOME", "rel/dir", 1);
    EXPECT_EQ(store::dir(), fs::path("rel/dir")); // used as given
    ::setenv("POOL_HOME", "", 1);                 // empty counts as not set
    ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    EXPECT_EQ(store::dir(), root / "Vorlane");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(store::dir(), fs::path("/home/someone/.local/share/Vorlane"));
}

TEST_F(Store, WithoutAFolderOnlyWritesComplain) {
    ::unsetenv("POOL_HOME");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    EXPECT_EQ(store::dir(), std::nullopt);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(store::read("lang"), std::nullopt);
    store::remove("lang");
    EXPECT_FALSE(store::write("lang", "ru"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "некуда сохранить lang: нет папки игры\n");
}

TEST_F(Store, SecretEntriesAreTheOwnersAlone) {
    EXPECT_TRUE(store::write("token", "abc", true));
    EXPECT_EQ(fs::status(root / "data" / "token").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// While a preview runs, no record reaches the disk, yet the run reads back
// what it wrote; afterwards the folder is as it was.
TEST_F(Store, PreviewsWriteOnlyToMemory) {
    put("lang", "fr");
    put("lessons.json", "3");
    store::keep_in_memory(true);
    EXPECT_TRUE(pool_client::party::save({}));
    EXPECT_TRUE(pool_client::practice::save_layouts({}));
    EXPECT_TRUE(pool_client::coach::store(5));
    EXPECT_TRUE(pool_client::settings::store(pool_client::settings::Settings{}));
    EXPECT_TRUE(pool_client::seat::save("G1", "tok"));
    EXPECT_TRUE(pool_client::account::keep_token("ws://127.0.0.1:1/ws", "secret"));
    store::remove("lang");
    EXPECT_EQ(store::read("seat"), "G1 tok");
    EXPECT_EQ(pool_client::coach::load(), 5u);
    EXPECT_EQ(store::read("lang"), std::nullopt);
    store::keep_in_memory(false);

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root / "data"))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"lang", "lessons.json"}));
    EXPECT_EQ(store::read("lang"), "fr");
    EXPECT_EQ(pool_client::coach::load(), 3u);
}

} // namespace
