/*
 * Pins down how a seat, a pair of plain words, is read from text and kept on disk. The first test
 * feeds parse a table of good and bad strings. The second walks one seat and its owner record
 * through save, load and remove in a scratch directory, so its steps depend on each other's
 * leftovers and must stay in order.
 */
#include "client/src/table/seat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

TEST(Seat, ParseAcceptsOnlyTwoPlainParts) {
    // A part may have 64 characters but not 65: k64 passes in both places, and one more k in
    // either part fails. Blanks around the pair are ignored, yet a second blank between the parts
    // is an error.
    const std::string k64(64, 'k');
    struct Case {
        std::string text;
        bool ok;
    };
    for (const Case& c : {
             Case{"ab12 TOKEN9", true},
             Case{"  ab12 tok\n", true},
             Case{k64 + " " + k64, true},
             Case{"abtok", false},
             Case{"ab ", false},
             Case{"ab  tok", false},
             Case{"a-b tok", false},
             Case{"ab to.k", false},
             Case{k64 + "k tok", false},
             Case{"ab " + k64 + "k", false},
             Case{"ab tök", false},
             Case{"код tok", false},
             Case{"ab tok extra", false},
         }) {
        EXPECT_EQ(pool_client::seat::parse(c.text).has_value(), c.ok) << c.text;
    }
    EXPECT_EQ(pool_client::seat::parse(" G1 T2 \n"),
              (std::pair<std::string, std::string>{"G1", "T2"}));
}

TEST(Seat, SavedOwnerOnlyThenLoadedAndRemoved) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const auto dir =
        std::filesystem::temp_directory_path() / ("seat_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ::setenv("POOL_HOME", dir.c_str(), 1);
    ASSERT_TRUE(pool_client::seat::save("GAME1", "secret42"));
    const auto perms = std::filesystem::status(dir / "seat").permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    EXPECT_EQ(pool_client::seat::load(),
              (std::pair<std::string, std::string>{"GAME1", "secret42"}));
    pool_client::seat::remove();
    EXPECT_FALSE(pool_client::seat::load());

    // The account beside it: a friend code, "-" for a guest; anything else,
    // or nothing, does not say.
    namespace seat = pool_client::seat;
    ASSERT_TRUE(seat::save("GAME1", "secret42"));
    EXPECT_TRUE(seat::save_owner("AB12CD"));
    EXPECT_EQ(seat::load_owner(), "AB12CD");
    EXPECT_TRUE(seat::save_owner(""));
    EXPECT_EQ(seat::load_owner(), "");
    // A refused code also wipes what was stored: the guest record saved just above no longer
    // loads, so a stale owner cannot pass for the new one.
    EXPECT_FALSE(seat::save_owner("AB 12"));
    EXPECT_FALSE(seat::load_owner());
    EXPECT_TRUE(seat::save_owner("AB12CD"));
    EXPECT_FALSE(seat::save_owner(std::nullopt));
    EXPECT_FALSE(seat::load_owner());
    // Written straight to the file, past save_owner, so that load_owner has to reject bad content
    // itself. The unnamed stream closes at the end of the statement, which puts the text on disk
    // before the read.
    for (const char* text : {"--", "AB-12", "\n", "ÄB12"}) {
        std::ofstream(dir / "seat-owner") << text;
        EXPECT_FALSE(seat::load_owner()) << text;
    }
    // Puts the owner file back, since the loop left junk in it, so that remove has both files to
    // delete.
    EXPECT_TRUE(seat::save_owner("AB12CD"));
    seat::remove();
    EXPECT_FALSE(std::filesystem::exists(dir / "seat"));
    EXPECT_FALSE(std::filesystem::exists(dir / "seat-owner"));
    ::unsetenv("POOL_HOME");
    std::filesystem::remove_all(dir);
}

} // namespace
