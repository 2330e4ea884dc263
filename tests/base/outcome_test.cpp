// The one text and the one name of every outcome: the texts are the messages
// users see (message boxes, the tool's stderr), byte for byte; the names are
// the machine-readable statuses of the tool's JSON and CSV.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/outcome.hpp"

namespace vellmora {
namespace {

struct OutcomeCase {
  Outcome outcome;
  const char* name;
  const char* text;  // for the path "P" and the reason "R"
};

const OutcomeCase kCases[] = {
    {Outcome::kNone, "none", ""},
    {Outcome::kOk, "ok", ""},
    {Outcome::kEmptyPath, "empty-path", ""},
    {Outcome::kCannotOpen, "cannot-open", "Cannot open P: R"},
    {Outcome::kTooLarge, "too-large", "Cannot read P: R"},
    {Outcome::kNotAnIff, "not-an-iff", "Not a Valid IFF"},
    {Outcome::kNoResourceMap, "no-resource-map",
     "Future versions will support objects\r\nwithout a Resource Map, however\r\n"
     "this version requires one."},
    {Outcome::kFailed, "failed", "Reading P ended early: R"},
    {Outcome::kCannotWrite, "cannot-write", "cannot write P: R"},
    {Outcome::kFolderNotOpened, "folder-not-opened", "cannot open the folder P: R"},
    {Outcome::kNotAFolder, "not-a-folder", "P is not a folder"},
    {Outcome::kFolderNotMade, "folder-not-made", "cannot make the folder P: R"},
    {Outcome::kNameTaken, "name-taken", "P exists and is not a folder"},
    {Outcome::kLinkNotReplaced, "link-not-replaced", "cannot replace the link P: R"},
    {Outcome::kFolderReplaced, "folder-replaced", "the folder P keeps being replaced"},
};

TEST(Outcome, EachHasItsTextAndADistinctName) {
  std::set<std::string> names;
  for (const OutcomeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OutcomeText({c.outcome, "P", "R"}), c.text);
    EXPECT_EQ(OutcomeName(c.outcome), std::string(c.name));
    names.insert(OutcomeName(c.outcome));
  }
  // Every enumerator is in the table: the last one's value is its size less one.
  EXPECT_EQ(std::size(kCases), static_cast<size_t>(Outcome::kFolderReplaced) + 1);
  EXPECT_EQ(names.size(), std::size(kCases));
}

}  // namespace
}  // namespace vellmora
