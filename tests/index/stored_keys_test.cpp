// The keys a first run keeps of what it stored: a table of digests that
// answers as a plain map does through any mix of adds and removals, digests
// that share their place in the table (long runs, removals in the middle of
// a run) and growth included; and the files' keys keep the first entry of
// each content and forget it only for that entry.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "index/stored_keys.hpp"

namespace vellmora::index {
namespace {

// A digest whose place in the table comes from `place` alone (the bytes a
// table reads for it), told apart from others of that place by `tag`.
Sha256Digest DigestAt(uint64_t place, uint32_t tag) {
  Sha256Digest digest{};
  for (int k = 0; k < 8; ++k) digest[8 + k] = static_cast<uint8_t>(place >> (8 * k));
  for (int k = 0; k < 4; ++k) digest[20 + k] = static_cast<uint8_t>(tag >> (8 * k));
  return digest;
}

TEST(DigestTable, AnswersAsAMapThroughAddsRemovalsAndGrowth) {
  struct Case {
    const char* what;
    uint64_t places;  // how many places the digests share; 0: any place
    uint32_t tags;    // how many digests of each place
    int steps;
  };
  const Case cases[] = {
      {"every digest in one place", 1, 200, 1000},
      {"a few places, long runs", 5, 100, 3000},
      {"digests spread over the table", 0, 1, 6000},
  };
  for (const bool with_values : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (with_values ? ", with values" : ""));
      DigestTable table(with_values);
      std::map<Sha256Digest, int64_t> model;
      std::vector<Sha256Digest> seen;
      std::mt19937_64 random(7);
      for (int step = 0; step < c.steps; ++step) {
        const uint64_t place = c.places == 0 ? random() : random() % c.places;
        const Sha256Digest digest = DigestAt(place, static_cast<uint32_t>(random() % c.tags));
        seen.push_back(digest);
        if (random() % 3 == 0) {
          table.Remove(digest);
          model.erase(digest);
        } else {
          EXPECT_EQ(table.Add(digest, step), model.emplace(digest, step).second);
        }
        if (step % 250 != 0 && step + 1 != c.steps) continue;
        for (const Sha256Digest& probe : seen) {
          const auto held = model.find(probe);
          ASSERT_EQ(table.Has(probe), held != model.end()) << "step " << step;
          if (held != model.end() && with_values) {
            ASSERT_EQ(table.Find(probe), held->second) << "step " << step;
          }
        }
      }
    }
  }
}

TEST(StoredKeys, KeepTheFirstFileOfEachContentAndEachPictureOnce) {
  StoredKeys keys;
  const Sha256Digest content = DigestAt(3, 1), other = DigestAt(3, 2);
  EXPECT_EQ(keys.FileWithContent(content), std::nullopt);
  keys.AddFile(content, 10);
  keys.AddFile(content, 11);  // the same bytes again: the first entry stays
  EXPECT_EQ(keys.FileWithContent(content), std::optional<int64_t>(10));
  keys.DropFile(content, 11);  // not the entry kept: nothing changes
  EXPECT_EQ(keys.FileWithContent(content), std::optional<int64_t>(10));
  keys.DropFile(content, 10);
  EXPECT_EQ(keys.FileWithContent(content), std::nullopt);
  EXPECT_EQ(keys.FileWithContent(other), std::nullopt);

  EXPECT_TRUE(keys.AddPicture(other));
  EXPECT_FALSE(keys.AddPicture(other)) << "a picture stored twice";
  EXPECT_TRUE(keys.HasPicture(other));
  EXPECT_FALSE(keys.HasPicture(content)) << "a file's content taken for a picture";
  keys.DropPicture(other);
  EXPECT_FALSE(keys.HasPicture(other));
  EXPECT_TRUE(keys.AddPicture(other));
}

}  // namespace
}  // namespace vellmora::index
