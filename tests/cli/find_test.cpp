// `vellmora find` and `vellmora duplicates` on a small index: words as word
// prefixes in any case, the user's text never read as FTS5 syntax, the room
// and type filters, the orders; planted copies and objects held twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "index/index_database.hpp"
#include "index/sqlite.hpp"
#include "reader/resources.hpp"
#include "serve/api.hpp"
#include "tests/cli/index_commands_fixture.hpp"

namespace vellmora::testing {
namespace {

class FindTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder();
    const std::string tree = folder_->path() + "/tree";
    std::filesystem::create_directories(tree);
    auto put = [&](const std::string& name, const std::vector<Furniture>& items) {
      ASSERT_TRUE(fixture::WriteFile(tree + "/" + name, FurnitureFile(items)));
    };
    // Rooms: 1 kitchen, 2 bedroom, 4 bathroom; types: 1 seating, 2 surfaces.
    // The pine stool is for the kitchen and the bedroom.
    put("kitchen-set.iff", {{"Oak Chair", 120, 1, 1, 10}, {"Oak Table", 300, 1, 2, 11}});
    put("bedroom.iff", {{"OAKLAND Bed", 900, 2, 4, 12, "Sleeps two."}});
    put("odd.iff", {{"Lamp \"NEAR(\" OR - * x", 40, 4, 8, 13}, {"Caf\xE9 Stool", 60, 0, 0, 14}});
    // The same chair in a file that differs, and a byte-identical copy.
    put("more-chairs.iff", {{"Oak Chair", 120, 1, 1, 10}, {"Pine Stool", 55, 1 | 2, 1, 15}});
    std::filesystem::copy_file(tree + "/bedroom.iff", tree + "/bedroom-copy.iff");
    db_ = folder_->path() + "/index.sqlite";
    ASSERT_EQ(Index({tree}, db_).status, 0);
  }
  static void TearDownTestSuite() { delete folder_; }

  // The names found, in the order found.
  static std::vector<std::string> Names(const cli::FindOptions& options) {
    const CommandResult found = RunCommand(options, cli::RunFind);
    EXPECT_EQ(found.status, 0) << found.err;
    std::vector<std::string> names;
    std::istringstream lines(found.out);
    for (std::string line; std::getline(lines, line);) {
      names.push_back(nlohmann::json::parse(line).at("name").get<std::string>());
    }
    return names;
  }
  static cli::FindOptions Query(std::vector<std::string> words) {
    cli::FindOptions options;
    options.db = db_;
    options.format = "ndjson";
    options.words = std::move(words);
    return options;
  }

  static TempFolder* folder_;
  static std::string db_;
};
TempFolder* FindTest::folder_ = nullptr;
std::string FindTest::db_;

TEST_F(FindTest, WordsMatchWordPrefixesInAnyCaseAndSearchForThemselves) {
  const std::string lamp = "Lamp \"NEAR(\" OR - * x";
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> names;  // by name, then file
  };
  const Case cases[] = {
      {{"oak"}, {"Oak Chair", "Oak Chair", "Oak Table", "OAKLAND Bed", "OAKLAND Bed"}},
      {{"OA", "tab"}, {"Oak Table"}},
      {{"oak table"}, {"Oak Table"}},            // one argument, two words
      {{"oak-ch"}, {"Oak Chair", "Oak Chair"}},  // split where the index splits
      {{"S"},
       {"Café Stool", "Oak Chair", "Oak Table", "OAKLAND Bed", "OAKLAND Bed",
        "Pine Stool"}},  // one letter: names, descriptions, paths (kitchen-set)
      {{"p"}, {"Pine Stool"}},
      {{"sleeps"}, {"OAKLAND Bed", "OAKLAND Bed"}},  // the description
      {{"kitchen"}, {"Oak Chair", "Oak Table"}},     // the file's path
      {{"cafe"}, {"Café Stool"}},                    // letters without their accents
      {{"NEAR("}, {lamp}},
      {{"OR"}, {lamp}},
      {{"oak", "OR", "pine"}, {}},  // OR is a word here, not an operator
      {{"\""}, {}},
      {{"*"}, {}},
      {{"-"}, {}},
      {{"-oak"}, {"Oak Chair", "Oak Chair", "Oak Table", "OAKLAND Bed", "OAKLAND Bed"}},
      {{"lamp\"near"}, {lamp}},
      {{"NEAR(oak pine)"}, {}},
      {{"name:oak"}, {}},
      {{"^oak"}, {"Oak Chair", "Oak Chair", "Oak Table", "OAKLAND Bed", "OAKLAND Bed"}},
      {{"nothing"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    EXPECT_EQ(Names(Query(c.words)), c.names);
  }
}

TEST_F(FindTest, RoomAndTypeFilterAndTheOrdersSort) {
  struct Case {
    const char* room;
    const char* type;
    const char* sort;
    const char* limit;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"kitchen", "", "price", "", {"Pine Stool", "Oak Chair", "Oak Chair", "Oak Table"}},
      {"Kitchen", "seating", "name", "", {"Oak Chair", "Oak Chair", "Pine Stool"}},
      {"", "surfaces", "name", "", {"Oak Table"}},
      {"bathroom", "", "name", "", {"Lamp \"NEAR(\" OR - * x"}},
      {"bedroom", "", "name", "", {"OAKLAND Bed", "OAKLAND Bed", "Pine Stool"}},
      // The rooms as the table prints them: objects for every one of them.
      {"Kitchen, Bedroom", "", "name", "", {"Pine Stool"}},
      {"", "", "price", "2", {"Lamp \"NEAR(\" OR - * x", "Pine Stool"}},
      {"", "", "file", "3", {"OAKLAND Bed", "OAKLAND Bed", "Oak Chair"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.room) + "/" + c.type + "/" + c.sort);
    cli::FindOptions options = Query({});
    options.room = c.room;
    options.type = c.type;
    options.sort = c.sort;
    options.limit = c.limit;
    EXPECT_EQ(Names(options), c.names);
  }
  // The room of no bit is a room of its own.
  cli::FindOptions none = Query({});
  none.room = RoomTextFor(0);
  EXPECT_EQ(Names(none), std::vector<std::string>{"Café Stool"});
}

// What a person at a terminal is told beside the list: that nothing
// matched, and how many objects a list of everything holds.
TEST_F(FindTest, NothingFoundAndTheCountOfEverythingAreSaidOnStderr) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    const char* room;
    bool count_line;
    const char* err;
  };
  const Case cases[] = {
      {"NothingFound", {"walnut"}, "", false, "vellmora find: no object matches\n"},
      {"NothingFoundAtATerminal", {"walnut"}, "", true, "vellmora find: no object matches\n"},
      {"EverythingAtATerminal", {}, "", true, "8 objects\n"},
      {"EverythingForAScript", {}, "", false, ""},
      {"WordsAtATerminal", {"oak"}, "", true, ""},
      {"ARoomAtATerminal", {}, "bathroom", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cli::FindOptions options = Query(c.words);
    options.room = c.room;
    options.count_line = c.count_line;
    const CommandResult found = RunCommand(options, cli::RunFind);
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.err, c.err);
  }
}

TEST_F(FindTest, AnUnknownRoomIsAUsageErrorThatNamesTheRooms) {
  cli::FindOptions options = Query({});
  options.room = "attic";
  const CommandResult found = RunCommand(options, cli::RunFind);
  EXPECT_EQ(found.status, 2);
  EXPECT_EQ(found.out, "");
  EXPECT_NE(found.err.find("\"Kitchen\""), std::string::npos) << found.err;
}

TEST_F(FindTest, CsvHasTheColumnsOfScan) {
  cli::FindOptions options = Query({"pine"});
  options.format = "csv";
  const CommandResult found = RunCommand(options, cli::RunFind);
  EXPECT_EQ(found.out.substr(0, found.out.find("\r\n")),
            "file,status,index,name,id,price,room,type,catalog_name,catalog_desc,"
            "thumbnail_width,thumbnail_height");
  EXPECT_NE(found.out.find(
                "/more-chairs.iff,ok,1,Pine Stool,2001,55,\"Kitchen, Bedroom\",Seating,Pine Stool,"
                "A fine thing.,4,4\r\n"),
            std::string::npos)
      << found.out;
}

TEST_F(FindTest, DuplicatesAreTheCopiesAndTheObjectsHeldTwice) {
  cli::DuplicatesOptions options;
  options.db = db_;
  options.format = "json";
  const CommandResult found = RunCommand(options, cli::RunDuplicates);
  ASSERT_EQ(found.status, 0) << found.err;
  const nlohmann::json json = nlohmann::json::parse(found.out);
  const std::string tree = folder_->path() + "/tree/";
  ASSERT_EQ(json.at("files").size(), 1u);
  const nlohmann::json& copies = json.at("files")[0];
  EXPECT_EQ(copies.at("paths"), nlohmann::json({tree + "bedroom-copy.iff", tree + "bedroom.iff"}));
  EXPECT_EQ(copies.at("bytes_freed"), copies.at("size"));
  // The chair is in two files that differ; the bed only in two copies of one.
  ASSERT_EQ(json.at("objects").size(), 1u);
  EXPECT_EQ(json.at("objects")[0].at("name"), "Oak Chair");
  EXPECT_EQ(json.at("objects")[0].at("paths"),
            nlohmann::json({tree + "kitchen-set.iff", tree + "more-chairs.iff"}));
  // The thumbnail is named alike in both: the digest find gives the chair.
  const CommandResult chair = Find(db_, {"oak", "chair"});
  const nlohmann::json first = nlohmann::json::parse(chair.out.substr(0, chair.out.find('\n')));
  EXPECT_EQ(json.at("objects")[0].at("thumbnail"), first.at("thumbnail").at("hash"));
}

// An index that opens but whose objects cannot be read: each command over
// it says so with the index's path and SQLite's reason, and ends with the
// status of an unusable index, writing nothing.
TEST_F(FindTest, AReadThatFailsIsSaidWithThePath) {
  const std::string broken = folder_->path() + "/broken.sqlite";
  std::filesystem::copy_file(db_, broken, std::filesystem::copy_options::overwrite_existing);
  {
    index::Database db(broken, SQLITE_OPEN_READWRITE);
    db.Exec("DROP TABLE objects");
  }
  const std::string said = "cannot read " + broken + ": no such table: objects\n";

  cli::FindOptions find = Query({"oak"});
  find.db = broken;
  const CommandResult found = RunCommand(find, cli::RunFind);
  EXPECT_EQ(found.status, 2);
  EXPECT_EQ(found.out, "");
  EXPECT_EQ(found.err, "vellmora find: " + said);

  cli::DuplicatesOptions duplicates;
  duplicates.db = broken;
  const CommandResult listed = RunCommand(duplicates, cli::RunDuplicates);
  EXPECT_EQ(listed.status, 2);
  EXPECT_EQ(listed.out, "");
  EXPECT_EQ(listed.err, "vellmora duplicates: " + said);

  const std::string page = folder_->path() + "/page.html";
  std::ostringstream err;
  EXPECT_EQ(cli::RunCatalogueFromIndex(broken, page, err), 2);
  EXPECT_EQ(err.str(), "vellmora catalogue: " + said);
  EXPECT_FALSE(std::filesystem::exists(page));
}

// With words, the default order puts the best matches first: the objects
// named the words (in any letter case), then those whose names start with
// them, then the rest, each part by name. Every order takes a leading -.
TEST(FindOrder, TheBestMatchesComeFirstAndEveryOrderReverses) {
  TempFolder folder;
  const std::string tree = folder.path() + "/tree";
  std::filesystem::create_directories(tree);
  const auto put = [&](const std::string& name, const std::vector<Furniture>& items) {
    ASSERT_TRUE(fixture::WriteFile(tree + "/" + name, FurnitureFile(items)));
  };
  put("a.iff", {{"Antique Oak Chair", 500}, {"Oak Chair Deluxe", 300}, {"Chair of Oak", 50}});
  put("b.iff", {{"oak chair", 90}, {"Blue Oak Chair", 200}});
  put("c.iff", {{"Oak Chair", 120}});
  const std::string db = folder.path() + "/index.sqlite";
  ASSERT_EQ(Index({tree}, db).status, 0);
  struct Case {
    std::vector<std::string> words;
    const char* sort;
    std::vector<std::string> names;
  };
  const std::vector<std::string> by_name = {"Antique Oak Chair", "Blue Oak Chair",
                                            "Chair of Oak",      "oak chair",
                                            "Oak Chair",         "Oak Chair Deluxe"};
  const std::vector<std::string> best = {"oak chair",         "Oak Chair",      "Oak Chair Deluxe",
                                         "Antique Oak Chair", "Blue Oak Chair", "Chair of Oak"};
  const Case cases[] = {
      {{"oak chair"}, "", best},
      {{"oak", "chair"}, "", best},
      {{" OAK  CHAIR "}, "", best},
      {{"oak chair"}, "match", best},
      {{"chair"},
       "",
       {"Chair of Oak", "Antique Oak Chair", "Blue Oak Chair", "oak chair", "Oak Chair",
        "Oak Chair Deluxe"}},
      {{"oak chair"}, "-match", by_name},  // the rest first; the names that start so, last
      {{"oak chair"}, "name", by_name},
      {{}, "", by_name},
      {{"oak chair"},
       "-price",
       {"Antique Oak Chair", "Oak Chair Deluxe", "Blue Oak Chair", "Oak Chair", "oak chair",
        "Chair of Oak"}},
      {{},
       "-name",  // ties in their usual order: by file
       {"Oak Chair Deluxe", "oak chair", "Oak Chair", "Chair of Oak", "Blue Oak Chair",
        "Antique Oak Chair"}},
      {{},
       "-file",  // the files from the last, each in its own order
       {"Oak Chair", "oak chair", "Blue Oak Chair", "Antique Oak Chair", "Oak Chair Deluxe",
        "Chair of Oak"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words) + " " + c.sort);
    cli::FindOptions options;
    options.db = db;
    options.format = "ndjson";
    options.words = c.words;
    options.sort = c.sort;
    const CommandResult found = RunCommand(options, cli::RunFind);
    ASSERT_EQ(found.status, 0) << found.err;
    std::vector<std::string> names;
    std::istringstream lines(found.out);
    for (std::string line; std::getline(lines, line);) {
      names.push_back(nlohmann::json::parse(line).at("name").get<std::string>());
    }
    EXPECT_EQ(names, c.names);
  }
}

// A file deleted or changed since the index read it: its objects are no
// longer listed by find, the API or the catalogue page of the index, and
// each says how many it left out.
TEST(FindOfChangedFiles, LeavesTheirObjectsOutAndSaysHowMany) {
  TempFolder folder;
  const std::string tree = folder.path() + "/tree";
  std::filesystem::create_directories(tree);
  const auto put = [&](const std::string& name, const std::vector<Furniture>& items) {
    ASSERT_TRUE(fixture::WriteFile(tree + "/" + name, FurnitureFile(items)));
  };
  put("kept.iff", {{"Oak Chair", 120}});
  put("gone.iff", {{"Oak Table", 300}, {"Oak Bench", 80}});
  put("changed.iff", {{"Oak Stool", 60}});
  const std::string db = folder.path() + "/index.sqlite";
  ASSERT_EQ(Index({tree}, db).status, 0);
  std::filesystem::remove(tree + "/gone.iff");
  put("changed.iff", {{"Oak Stool", 60}, {"Pine Stool", 55}});

  const std::string left_out =
      "vellmora find: 3 objects left out: their files changed since the last index; run "
      "vellmora index\n";
  struct Case {
    std::vector<std::string> words;
    const char* limit;
    bool count_line;
    std::string err;
  };
  const Case cases[] = {
      {{"oak"}, "", false, left_out},
      {{}, "", true, left_out + "1 object\n"},
      {{"oak"},
       "2",
       false,  // the first two by name: the bench and the chair
       "vellmora find: 1 object left out: their files changed since the last index; run "
       "vellmora index\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words) + " " + c.limit);
    cli::FindOptions options;
    options.db = db;
    options.format = "ndjson";
    options.words = c.words;
    options.limit = c.limit;
    options.count_line = c.count_line;
    const CommandResult found = RunCommand(options, cli::RunFind);
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.err, c.err);
    ASSERT_EQ(std::count(found.out.begin(), found.out.end(), '\n'), 1) << found.out;
    EXPECT_EQ(nlohmann::json::parse(found.out).at("name"), "Oak Chair");
  }

  auto opened = index::OpenIndex(db, index::OpenMode::kRead);
  ASSERT_TRUE(opened.ok()) << opened.failure().message;
  const index::IndexResult<serve::ApiReply> reply =
      serve::Objects(*opened.value(), {{"q", "oak"}, {"limit", "3"}});
  ASSERT_TRUE(reply.ok()) << reply.failure().message;
  const nlohmann::json answer = nlohmann::json::parse(reply.value().body);
  EXPECT_EQ(answer.at("total"), 4);  // what the index holds: the next page starts at 3
  EXPECT_EQ(answer.at("left_out"), 2);
  ASSERT_EQ(answer.at("objects").size(), 1u);
  EXPECT_EQ(answer.at("objects")[0].at("name"), "Oak Chair");

  // The catalogue page of the index: the kept file's objects alone.
  const std::string page = folder.path() + "/page.html";
  std::ostringstream err;
  EXPECT_EQ(cli::RunCatalogueFromIndex(db, page, err), 0);
  EXPECT_EQ(err.str(),
            "vellmora catalogue: 3 objects left out: their files changed since the last index; "
            "run vellmora index\n");
  const std::string written = ReadAll(page);
  EXPECT_NE(written.find("Oak Chair"), std::string::npos);
  for (const char* gone : {"Oak Table", "Oak Bench", "Oak Stool", "gone.iff", "changed.iff"}) {
    EXPECT_EQ(written.find(gone), std::string::npos) << gone;
  }
}

}  // namespace
}  // namespace vellmora::testing
