/*
 * Tests what the offline modes keep on disk: crews, table layouts and the lesson mask. A fixture
 * points POOL_HOME at a fresh folder, so the loaders and savers under test work on real files
 * there, while a log sink collects the lines they emit. The common pattern is to put bytes in
 * place, load, then compare the result, the log text and the ".bad" copy. Missing files must load
 * as empty without a line, damaged ones must be copied aside, and failed writes must be reported.
 * The interface language is a global, so tests that check its texts set it first.
 */
#include "client/src/kit/text.h"
#include "client/src/offline/crew.h"
#include "client/src/offline/keep.h"
#include "client/src/offline/layouts.h"
#include "client/src/offline/practice.h"
#include "client/src/table/coach.h"
#include "platform/src/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace pool_client {
namespace {

namespace fs = std::filesystem;

template <class... A> std::string cat(const A&... parts) {
    std::string s;
    (s.append(parts), ...);
    return s;
}

// A data folder of our own for each test.
class DataFolder : public testing::Test {
protected:
    // The process id and test name keep parallel runs apart, and leftovers under the same name are
    // cleared first. POOL_HOME must be set before any load or save in the test, or that call would
    // go to another folder.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              cat("offline-", std::to_string(::getpid()), "-",
                  std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ::setenv("POOL_HOME", dir.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("POOL_HOME");
        fs::remove_all(dir);
    }
    // Binary mode keeps the bytes exact, which the comparisons with the ".bad" copies rely on.
    void put(const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, so compare with non-empty text to
    // prove that it exists.
    std::string get(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path dir;
};

TEST_F(DataFolder, CrewsSaveAndLoad) {
    // The sink lives for the whole test, so the check at the end covers each load and save in
    // between.
    pool_platform::log::Sink sink;
    EXPECT_TRUE(party::load().empty()); // no file: silent
    std::vector<party::Crew> crews;
    EXPECT_TRUE(party::save(crews));
    EXPECT_EQ(get("crews.json"), "[]");
    EXPECT_TRUE(party::load().empty());
    party::create(crews, "Friday");
    crews[0].add("Ann");
    crews[0].add("Bob");
    crews[0].record("Bob", "Ann", 1, party::Kind::Kids, 1700000000);
    EXPECT_TRUE(party::save(crews));
    EXPECT_EQ(party::load(), crews);
    EXPECT_EQ(sink.take(), "");
    // Good files must not leave a copy behind.
    EXPECT_FALSE(fs::exists(dir / "crews.json.bad"));
}

// The cases share one folder, so each copy has to replace the one before it. In the third case the
// document is well formed but the name " G" starts with a space, hence 0 of 1 usable.
TEST_F(DataFolder, DamagedCrewsFileIsKeptAside) {
    const std::string path = (dir / "crews.json").string();
    struct Case {
        const char* what;
        std::string bytes;
        std::string line; // the one line: the reader's, or the store's for what it keeps
    } cases[] = {
        {"truncated", "  [{\"name\":\"G\",\"players\":[\n", "компании не прочитаны: "},
        {"bad value", R"([{"name":"G","players":[],"kind":"eight"}])", "компании не прочитаны: "},
        {"group dropped",
         R"([{"name":" G","players":[],"kind":"Eight","format":"King","queue":[],"round_at":0,"history":[]}])",
         "компании: из 1 годятся 0\n"},
        {"not UTF-8", "[\"\xff\"]",
         cat("файл ", path, ": не текст UTF-8 — копия сохранена как ", path, ".bad\n")},
    };
    for (const Case& c : cases) {
        put("crews.json", c.bytes);
        // A new sink for each case keeps its lines apart from those of the case before.
        pool_platform::log::Sink sink;
        EXPECT_TRUE(party::load().empty()) << c.what;
        std::string err = sink.take();
        // rfind from position 0 tests for a prefix: the reader's reason after it is left open,
        // while the newline count below still holds the output to a single line.
        EXPECT_EQ(err.rfind(c.line, 0), 0u) << c.what << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
        // The copy holds the original bytes, including the leading spaces and the byte that is not
        // UTF-8.
        EXPECT_EQ(get("crews.json.bad"), c.bytes) << c.what; // the newest copy
    }
    // Games dropped from a history are kept aside too, without a line.
    const std::string games =
        R"([{"name":"G","players":["Ann","Bob"],"kind":"Eight","format":"King","queue":["Ann","Bob"],)"
        R"("round_at":0,"history":[{"a":"Ann","b":"Bob","won":2,"kind":"Eight","at":1}]}])";
    put("crews.json", games);
    {
        pool_platform::log::Sink sink;
        // won 2 is no valid side, so that game goes while the crew itself loads. Nothing is
        // logged, but the copy must exist, since the next save would otherwise lose the game for
        // good.
        EXPECT_EQ(party::load().size(), 1u);
        EXPECT_EQ(sink.take(), "");
    }
    EXPECT_EQ(get("crews.json.bad"), games);
    // The next save replaces the file; the copy stays.
    EXPECT_TRUE(party::save({}));
    EXPECT_EQ(get("crews.json"), "[]");
    EXPECT_EQ(get("crews.json.bad"), games);
}

// The reader's reason quotes the file: it may not break the line or turn it
// around. The copy kept beside it adds no line.
TEST_F(DataFolder, DamagedFileLinesStayOneLineEach) {
    // The folder name holds a line separator and a right-to-left override, so a path quoted in the
    // log is tested as well as a quoted value. The folder lies inside dir, so TearDown removes it
    // too.
    const fs::path home = dir / "home\u2028\u202Eevil";
    fs::create_directories(home);
    ::setenv("POOL_HOME", home.c_str(), 1);
    // These are JSON escapes, not raw characters: the text is valid JSON, and the newline, the
    // bell and the separator appear once the reader decodes the string.
    const std::string bad = "\"a\\n\\u0007\\u2028b\"";
    struct Case {
        const char* file;
        std::string bytes;
        // The loaders return different types; wrapping each as a yes-or-no question lets one loop
        // run both.
        std::function<bool()> load_empty;
    } cases[] = {
        {"crews.json", cat(R"([{"name":"G","players":[],"kind":)", bad, "}]"),
         [] { return party::load().empty(); }},
        {"layouts.json", cat(R"([{"name":"A","balls":)", bad, "}]"),
         [] { return practice::load().empty(); }},
    };
    for (const Case& c : cases) {
        std::ofstream(home / c.file, std::ios::binary) << c.bytes;
        pool_platform::log::Sink sink;
        EXPECT_TRUE(c.load_empty()) << c.file;
        const std::string err = sink.take();
        // The one newline must be the end of the line itself. A newline from the quoted value
        // would make it two.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.file << ": " << err;
        EXPECT_EQ(err.find('\a'), std::string::npos) << c.file << ": " << err;
        EXPECT_EQ(err.find("\u2028"), std::string::npos) << c.file << ": " << err;
        EXPECT_EQ(err.find("\u202E"), std::string::npos) << c.file << ": " << err;
        std::ifstream kept(home / cat(c.file, ".bad"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.bytes) << c.file;
    }
}

TEST_F(DataFolder, SavesFailWithoutAFolder) {
    fs::remove_all(dir);
    // A plain file takes the folder's place. Just deleting the folder would not be enough for this
    // test if a save could create it again.
    std::ofstream(dir) << "a file where the folder should be";
    {
        // Keeps the expected failure lines out of the test output; what they say is not checked
        // here.
        const pool_platform::log::Sink sink;
        EXPECT_FALSE(party::save({}));
        EXPECT_FALSE(practice::save_layouts({}));
    }
    text::LANG = 1;
    EXPECT_EQ(offline::save_failed(), "Couldn't save on this device");
    fs::remove(dir);
}

TEST_F(DataFolder, LessonMask) {
    pool_platform::log::Sink sink;
    // Without a file the mask is 0 and nothing is logged, as with the other stores.
    EXPECT_EQ(coach::load(), 0u);
    // White space around the number is accepted.
    put("lessons.json", " 5 \n");
    EXPECT_EQ(coach::load(), 5u);
    EXPECT_TRUE(coach::store(coach::TUTORIAL | 3));
    // 2147483651 is 2147483648 + 3: the tutorial flag is bit 31, so the mask has to be written and
    // read as unsigned. As a signed 32-bit number it would come out negative.
    EXPECT_EQ(get("lessons.json"), "2147483651");
    EXPECT_EQ(coach::load(), coach::TUTORIAL | 3);
    EXPECT_EQ(sink.take(), "");
    // A negative number is refused rather than wrapped to a mask with every bit set; the result is
    // 0 and a line in the log.
    put("lessons.json", "-1");
    EXPECT_EQ(coach::load(), 0u);
    EXPECT_EQ(sink.take().rfind("память подсказок не прочитана: ", 0), 0u);
}

// The smallest layout that loads: 16 slots with just the cue ball, slot 0, filled in.
practice::Saved layout(std::string name) {
    practice::Saved s{std::move(name), std::vector<std::optional<pool_core::geom::V2>>(16)};
    s.balls[0] = pool_core::geom::V2{0, 0};
    return s;
}

TEST_F(DataFolder, LayoutsLoadKeepsTheSaneOnes) {
    std::vector<practice::Saved> list;
    for (int i = 0; i < 35; ++i) list.push_back(layout(cat("L", std::to_string(i))));
    put("layouts.json", practice::write_layouts(list));
    pool_platform::log::Sink sink;
    EXPECT_EQ(practice::load().size(), 30u);
    std::string err = sink.take();
    EXPECT_EQ(err, "расстановки: из 35 годятся 30\n");
    // The copy keeps all 35 layouts, so the five past the limit can still be recovered after a
    // save.
    EXPECT_EQ(get("layouts.json.bad"), practice::write_layouts(list));

    // B lacks its balls, which is an error of form, so the whole file is refused. Too many layouts
    // above only cost the extra ones.
    put("layouts.json", R"([{"name":"A","balls":[]},{"name":"B"}])");
    EXPECT_TRUE(practice::load().empty());
    err = sink.take();
    EXPECT_EQ(err.rfind("расстановки не прочитаны: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(get("layouts.json.bad"), R"([{"name":"A","balls":[]},{"name":"B"}])");

    EXPECT_TRUE(practice::save_layouts({}));
    EXPECT_EQ(get("layouts.json"), "[]");
    EXPECT_TRUE(practice::load().empty());
    EXPECT_EQ(sink.take(), "");
}

TEST_F(DataFolder, PracticeTableStoresLayouts) {
    text::LANG = 1;
    // A new practice table starts with all 16 balls and no message, whatever layouts are passed
    // in.
    practice::Practice p = practice::Practice::create(5.0, {layout("Old")});
    EXPECT_TRUE(p.play.practice);
    EXPECT_EQ(p.play.status, "");
    int on_table = 0;
    for (const auto& b : p.play.game.balls) on_table += b.has_value();
    EXPECT_EQ(on_table, 16);
    ASSERT_TRUE(p.play.game.balls[0]);
    // The cue ball starts no further up the table than two radii past x = -63.5.
    EXPECT_LE(p.play.game.balls[0]->x, -63.5 + 2 * p.play.radius());
    EXPECT_EQ(p.settings, settings::Settings{});
    EXPECT_EQ(p.list_drag.phase, 2);
    EXPECT_FALSE(p.edit || p.note || p.list_open || p.panel_open);

    p.list_open = true;
    p.edit = practice::NameEdit{"Mine ", 20, true, false};
    // Storing trims the name, puts the layout in front of "Old", closes the editor and the list,
    // sets the note and writes the file. The flag in the note says whether the write worked.
    p.store_layout(p.edit->text);
    ASSERT_EQ(p.layouts.size(), 2u);
    EXPECT_EQ(p.layouts[0].name, "Mine");
    EXPECT_EQ(p.note, (std::pair<std::string, bool>{"Layout saved", true}));
    EXPECT_FALSE(p.list_open || p.edit);
    EXPECT_EQ(practice::load(), p.layouts);

    p.layouts.erase(p.layouts.begin());
    // The "Layout saved" note from the step before must be cleared too, or it would seem to belong
    // to the delete.
    p.save_list(std::nullopt); // a delete: no note on success
    EXPECT_FALSE(p.note);

    // A failed write keeps the list and says so.
    fs::remove_all(dir);
    std::ofstream(dir) << "a file where the folder should be";
    {
        const pool_platform::log::Sink sink;
        p.store_layout("Lost");
    }
    // The layout stays in memory although the write failed, so the player does not lose it during
    // this session.
    EXPECT_EQ(p.layouts[0].name, "Lost");
    EXPECT_EQ(p.note, (std::pair<std::string, bool>{"Could not save on this device", false}));
    fs::remove(dir);
}

TEST(Layouts, DefaultNamesAndTheStoreRule) {
    text::LANG = 1;
    EXPECT_EQ(practice::numbered(12), "Layout 12");
    text::LANG = 5;
    // U+2068 is an invisible direction mark. It must not get into a default name, because the name
    // is stored and compared as text.
    EXPECT_EQ(practice::numbered(3).find("\u2068"), std::string::npos);
    EXPECT_NE(practice::numbered(3).find('3'), std::string::npos);
    text::LANG = 0;
    EXPECT_EQ(practice::next_name({}), "Расстановка 1");
    text::LANG = 1;
    std::vector<practice::Saved> list{layout("Layout 1"), layout("Layout 3"), layout("Layout 2 ")};
    // The lowest free number is taken, not the count plus one, which would be 4. "Layout 2 " with
    // its trailing space does not occupy number 2.
    EXPECT_EQ(practice::next_name(list), "Layout 2");

    pool_core::geom::Slots table{};
    table[0] = pool_core::geom::V2{1, 2};
    list.insert(list.begin(), layout("Fourth"));
    std::swap(list[0], list[3]); // "Layout 2 " first, "Fourth" fourth
    // The trimmed name matches the fourth entry, so that entry is replaced and moved to the front.
    // The size stays 4, and "Layout 3" slides from index 2 to index 3.
    practice::store(list, " Fourth ", table);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].name, "Fourth");
    EXPECT_EQ(list[0].balls.size(), 16u);
    EXPECT_EQ(list[0].balls[0], table[0]);
    EXPECT_EQ(list[3].name, "Layout 3");

    while (list.size() < 30) list.push_back(layout(cat("x", std::to_string(list.size()))));
    // At 30 layouts a new name is refused, but an existing one may still be stored since it adds
    // no entry. A blank name is refused even with an empty list.
    EXPECT_FALSE(practice::may_store(list, "New"));
    EXPECT_TRUE(practice::may_store(list, " Fourth"));
    EXPECT_FALSE(practice::may_store({}, "  "));
    EXPECT_TRUE(practice::may_store({}, "a "));
    practice::store(list, "a ", table);
    EXPECT_EQ(list[0].name, "a");
}

} // namespace
} // namespace pool_client
