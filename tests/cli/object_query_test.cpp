// A search as its user writes it, read once for `vellmora find` and the web
// app's API: names of rooms, types and orders, pages, and the texts that
// are none of them, hostile ones among them. Each row is read with the
// bounds of each front end, and then given to the front end itself, which
// must refuse what the reading refuses and take what it takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "index/index_database.hpp"
#include "index/object_query.hpp"
#include "serve/api.hpp"
#include "tests/cli/index_commands_fixture.hpp"

namespace vellmora::testing {
namespace {

using index::QueryText;

// A reading as one line: "wrong PART", or the query's filters, order and
// page ("all" for every match).
std::string Described(const std::variant<index::ObjectQuery, index::QueryPart>& read) {
  // A refusal carries only the part at fault, so a limit of "-5" becomes "wrong limit", with
  // nothing of the other fields.
  if (const auto* wrong = std::get_if<index::QueryPart>(&read)) {
    // Indexed by the enumerator's value, so the names must stand in the order of QueryPart, and a
    // new part needs its name here.
    constexpr const char* kParts[] = {"words", "room", "type", "sort", "offset", "limit"};
    return std::string("wrong ") + kParts[static_cast<int>(*wrong)];
  }
  const index::ObjectQuery& q = std::get<index::ObjectQuery>(read);
  // No filter and the filter 0 are different: an empty optional gives "any", while "Not Listed"
  // gives "0". to_string prints the uint8_t as a number, where a stream would print a character.
  const auto bit = [](const std::optional<uint8_t>& b) {
    return b ? std::to_string(*b) : std::string("any");
  };
  // A negative limit stands for no limit and is written "all". A limit of 0 is a real one and asks
  // for no objects, so it reads "0+0".
  return "room " + bit(q.room) + " type " + bit(q.type) + " sort " + (q.descending ? "-" : "") +
         std::string(index::kSortNames[static_cast<size_t>(q.sort)]) + " page " +
         std::to_string(q.offset) + "+" + (q.limit < 0 ? "all" : std::to_string(q.limit));
}

// A search of one text, in `field`.
QueryText One(std::string QueryText::*field, std::string value) {
  // The other fields stay empty, which the reading takes as not given, so each row tries one field
  // alone.
  QueryText text;
  text.*field = std::move(value);
  return text;
}
QueryText Room(std::string room) {
  return One(&QueryText::room, std::move(room));
}
QueryText Type(std::string type) {
  return One(&QueryText::type, std::move(type));
}
QueryText Sort(std::string sort) {
  return One(&QueryText::sort, std::move(sort));
}
QueryText Offset(std::string offset) {
  return One(&QueryText::offset, std::move(offset));
}
QueryText Limit(std::string limit) {
  return One(&QueryText::limit, std::move(limit));
}
QueryText Words(std::string words) {
  QueryText text;
  // The whole text goes in as one element, spaces and all. Splitting it is left to the code under
  // test.
  text.words = {std::move(words)};
  return text;
}

// One search and what each front end should make of it, both written in the form that Described
// gives.
struct Row {
  // Also the last part of the test's name, so it must be unique among the rows and hold only
  // letters, digits and underscores.
  const char* name;
  QueryText text;
  std::string api;   // read with the API's bounds
  std::string find;  // read with find's
};

// GoogleTest finds this through Row's namespace and shows the row by its name. Without it a
// failure would print the bytes of the struct.
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

// Must stay above kRows, which is built from it while the program starts: within a file such
// constants are initialised from top to bottom.
const std::string kPlain = "room any type any sort match page ";

// Rooms are bits that add up: Living Room 8 and Dining Room 32 make 40, Kitchen 1 and Bedroom 2
// make 3. "Not Listed" is 0 and cannot join another. The API gives 200 objects when no limit is
// given and lowers a higher one to 200, while find has no such bound and lowers only what passes
// 64 bits, to 9223372036854775807. An offset past 281474976710656 is refused by both, not lowered.
// Words past 512 bytes are refused by the API alone.
const Row kRows[] = {
    {"NothingGiven", {}, kPlain + "0+200", kPlain + "0+all"},
    {"RoomInAnyLetterCase", Room("kItChEn"), "room 1 type any sort match page 0+200",
     "room 1 type any sort match page 0+all"},
    {"TheRoomOfNoBit", Room("NOT LISTED"), "room 0 type any sort match page 0+200",
     "room 0 type any sort match page 0+all"},
    {"RoomOfTwoWords", Room("living room"), "room 8 type any sort match page 0+200",
     "room 8 type any sort match page 0+all"},
    {"TheHighestRoomBit", Room("Study"), "room 128 type any sort match page 0+200",
     "room 128 type any sort match page 0+all"},
    {"ATypeNamedAsRoom", Room("Seating"), "wrong room", "wrong room"},
    {"UnknownRoom", Room("Attic"), "wrong room", "wrong room"},
    {"RoomWithASpaceAfter", Room("Kitchen "), "wrong room", "wrong room"},
    {"RoomWithANul", Room(std::string("Kitchen\0", 8)), "wrong room", "wrong room"},
    // The rooms' text as the table prints it is taken back: objects for both.
    {"TheTextOfTwoRooms", Room("Living Room, Dining Room"),
     "room 40 type any sort match page 0+200", "room 40 type any sort match page 0+all"},
    {"TwoRoomsInAnyLetterCase", Room("kitchen, BEDROOM"), "room 3 type any sort match page 0+200",
     "room 3 type any sort match page 0+all"},
    {"TwoRoomsWithoutTheSpace", Room("Kitchen,Bedroom"), "wrong room", "wrong room"},
    {"TheRoomOfNoBitBesideAnother", Room("Kitchen, Not Listed"), "wrong room", "wrong room"},
    {"TwoRoomsAndAnEmptyOne", Room("Kitchen, Bedroom, "), "wrong room", "wrong room"},
    {"RoomTenThousandTimes", Room([] {
       std::string room;
       // 70,000 bytes without a separator: beginning with a room's name is not enough for the text
       // to be taken.
       for (int i = 0; i < 10000; ++i) room += "Kitchen";
       return room;
     }()),
     "wrong room", "wrong room"},
    {"Type", Type("electronics"), "room any type 8 sort match page 0+200",
     "room any type 8 sort match page 0+all"},
    {"ARoomNamedAsType", Type("Kitchen"), "wrong type", "wrong type"},
    {"SortByPrice", Sort("price"), "room any type any sort price page 0+200",
     "room any type any sort price page 0+all"},
    {"SortByFile", Sort("file"), "room any type any sort file page 0+200",
     "room any type any sort file page 0+all"},
    {"SortByName", Sort("name"), "room any type any sort name page 0+200",
     "room any type any sort name page 0+all"},
    {"BestMatchesFirst", Sort("match"), kPlain + "0+200", kPlain + "0+all"},
    {"HighestPriceFirst", Sort("-price"), "room any type any sort -price page 0+200",
     "room any type any sort -price page 0+all"},
    {"LastFileFirst", Sort("-file"), "room any type any sort -file page 0+200",
     "room any type any sort -file page 0+all"},
    {"AMinusAlone", Sort("-"), "wrong sort", "wrong sort"},
    {"TwoMinuses", Sort("--price"), "wrong sort", "wrong sort"},
    {"AMinusAfter", Sort("price-"), "wrong sort", "wrong sort"},
    {"APlus", Sort("+price"), "wrong sort", "wrong sort"},
    {"SortInCapitals", Sort("Price"), "wrong sort", "wrong sort"},
    {"SortOfSql", Sort("rowid;DROP TABLE objects"), "wrong sort", "wrong sort"},
    {"NoObjects", Limit("0"), kPlain + "0+0", kPlain + "0+0"},
    {"LimitAtTheMost", Limit("200"), kPlain + "0+200", kPlain + "0+200"},
    {"LimitPastTheMost", Limit("201"), kPlain + "0+200", kPlain + "0+201"},
    {"LimitPast64Bits", Limit("99999999999999999999999"), kPlain + "0+200",
     kPlain + "0+9223372036854775807"},
    {"LimitWithLeadingZeros", Limit("010"), kPlain + "0+10", kPlain + "0+10"},
    {"NegativeLimit", Limit("-5"), "wrong limit", "wrong limit"},
    {"LimitWithAnExponent", Limit("1e3"), "wrong limit", "wrong limit"},
    {"LimitAfterASpace", Limit(" 5"), "wrong limit", "wrong limit"},
    {"LimitWithAPlus", Limit("+5"), "wrong limit", "wrong limit"},
    {"LimitInHex", Limit("0x10"), "wrong limit", "wrong limit"},
    {"LimitWithAFraction", Limit("5.0"), "wrong limit", "wrong limit"},
    {"Offset", Offset("60"), kPlain + "60+200", kPlain + "60+all"},
    {"TheFurthestOffset", Offset("281474976710656"), kPlain + "281474976710656+200",
     kPlain + "281474976710656+all"},
    {"OffsetPastTheFurthest", Offset("281474976710657"), "wrong offset", "wrong offset"},
    {"OffsetPast64Bits", Offset("99999999999999999999999"), "wrong offset", "wrong offset"},
    {"NegativeOffset", Offset("-1"), "wrong offset", "wrong offset"},
    {"WordsAtTheMost", Words(std::string(512, 'a')), kPlain + "0+200", kPlain + "0+all"},
    {"WordsPastTheMost", Words(std::string(513, 'a')), "wrong words", kPlain + "0+all"},
    {"FtsSyntaxIsOnlyWords", Words("\"NEAR(\" OR * -x"), kPlain + "0+200", kPlain + "0+all"},
};

// An index of one object, for the front ends to answer from.
class QueryIndex : public ::testing::Test {
 protected:
  // Runs once for each suite, not for each test. QueryReading inherits it along with the static
  // members, so its suite and QueryIndex's own each build a folder and an index in turn.
  static void SetUpTestSuite() {
    folder_ = new TempFolder();
    const std::string tree = folder_->path() + "/tree";
    std::filesystem::create_directories(tree);
    ASSERT_TRUE(fixture::WriteFile(tree + "/a.iff", FurnitureFile({{"Oak Chair", 120, 1, 1, 10}})));
    // Beside the tree and not in it, so the index is no part of the folder that it is made from.
    db_ = folder_->path() + "/index.sqlite";
    ASSERT_EQ(Index({tree}, db_).status, 0);
  }
  // The suite owns the folder through a plain pointer, so it is freed here, before another suite's
  // setup assigns a new one.
  static void TearDownTestSuite() { delete folder_; }

  static TempFolder* folder_;
  static std::string db_;
};
TempFolder* QueryIndex::folder_ = nullptr;
std::string QueryIndex::db_;

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one QueryIndex already has.
class QueryReading : public QueryIndex, public ::testing::WithParamInterface<Row> {};

TEST_P(QueryReading, BothFrontEndsReadASearchAlike) {
  const Row& row = GetParam();
  // The bounds are what sets the two readings apart: the API's most objects and longest query
  // here, and none in the empty braces for find below.
  const auto api = index::ReadQuery(row.text, {serve::kMostObjects, serve::kLongestQuery});
  EXPECT_EQ(Described(api), row.api);
  EXPECT_EQ(Described(index::ReadQuery(row.text, {})), row.find);

  // The API: a 400 for what the reading refuses, else the page it read.
  serve::Params params;
  // The API takes its words as the one text q, so only the first element is sent. No row has more
  // than one.
  const std::pair<const char*, std::string> texts[] = {
      {"q", row.text.words.empty() ? "" : row.text.words[0]},
      {"room", row.text.room},
      {"type", row.text.type},
      {"sort", row.text.sort},
      {"offset", row.text.offset},
      {"limit", row.text.limit}};
  for (const auto& [name, value] : texts) {
    // An empty field is left out of the request, so NothingGiven reaches the API with no
    // parameters at all.
    if (!value.empty()) params.emplace(name, value);
  }
  auto opened = index::OpenIndex(db_, index::OpenMode::kRead);
  ASSERT_TRUE(opened.ok()) << opened.failure().message;
  std::unique_ptr<index::Database>& db = opened.value();
  const index::IndexResult<serve::ApiReply> reply = serve::Objects(*db, params);
  ASSERT_TRUE(reply.ok()) << reply.failure().message;
  // The reading decides which answer is due. The limit in the reply is the lowered one: a row that
  // asks for 201 must be answered with 200.
  if (const auto* query = std::get_if<index::ObjectQuery>(&api)) {
    ASSERT_EQ(reply.value().status, 200) << reply.value().body;
    const nlohmann::json answer = nlohmann::json::parse(reply.value().body);
    EXPECT_EQ(answer.at("offset"), query->offset);
    EXPECT_EQ(answer.at("limit"), query->limit);
  } else {
    EXPECT_EQ(reply.value().status, 400) << reply.value().body;
  }

  // find, which takes no offset: a usage error for what the reading refuses.
  if (!row.text.offset.empty()) return;
  cli::FindOptions options;
  options.db = db_;
  options.words = row.text.words;
  options.room = row.text.room;
  options.type = row.text.type;
  // Set only when the row has one, since an empty text would replace the order that FindOptions
  // starts with.
  if (!row.text.sort.empty()) options.sort = row.text.sort;
  options.limit = row.text.limit;
  const CommandResult found = RunCommand(options, cli::RunFind);
  // The status tells whether the search was taken, not whether it found something: NoObjects asks
  // for none and still ends with 0. WordsPastTheMost also expects 0 here, though the API answers
  // it with 400.
  EXPECT_EQ(found.status, row.find.starts_with("wrong") ? 2 : 0) << found.err;
}

INSTANTIATE_TEST_SUITE_P(Rows, QueryReading, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           // Names the test after its row instead of its index, so one row can be
                           // picked with a filter.
                           return std::string(info.param.name);
                         });

// find names what it refuses, with the names it takes.
TEST_F(QueryIndex, FindSaysWhatItTakes) {
  struct Case {
    const char* what;
    // A pointer to member, so that one loop can set a different option in each round.
    std::string cli::FindOptions::*option;
    const char* value;
    std::string said;
  };
  // Each message repeats the value as it was typed and then lists what would be taken. Kitchen is
  // a room, yet it is refused as a type, since each option knows only its own names.
  const Case cases[] = {
      {"room", &cli::FindOptions::room, "attic",
       "vellmora find: --room attic is none of \"Not Listed\", \"Kitchen\", \"Bedroom\", "
       "\"Bathroom\", \"Living Room\", \"Outside\", \"Dining Room\", \"Misc\", \"Study\"\n"},
      {"type", &cli::FindOptions::type, "Kitchen",
       "vellmora find: --type Kitchen is none of \"Not Listed\", \"Seating\", \"Surfaces\", "
       "\"Appliances\", \"Electronics\", \"Plumbing\", \"Decorative\", \"Misc\", \"Lighting\"\n"},
      {"sort", &cli::FindOptions::sort, "size",
       "vellmora find: --sort size is none of \"name\", \"price\", \"file\", \"match\", with - "
       "before it or not\n"},
      {"limit", &cli::FindOptions::limit, "-5",
       "vellmora find: --limit -5 is not a whole number from 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew in each round, or the refused value of one case would still be set in the next.
    cli::FindOptions options;
    options.db = db_;
    // Reads as options.*(c.option), since the plain dot binds tighter than the .* operator.
    options.*c.option = c.value;
    const CommandResult found = RunCommand(options, cli::RunFind);
    EXPECT_EQ(found.status, 2);
    EXPECT_EQ(found.out, "");
    EXPECT_EQ(found.err, c.said);
  }
}

}  // namespace
}  // namespace vellmora::testing
