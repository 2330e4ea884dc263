// An object's row as the index writes and reads it: every field of an
// object, at the edges of its type, comes back from a search as it went in,
// for a file read anew and for a file that takes the rows of one with the
// same bytes. A column bound at one position and read at another, or one
// that the copy leaves out, changes a field here.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "index/index_database.hpp"
#include "index/index_writer.hpp"
#include "index/object_search.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora::testing {
namespace {

// Every field away from its default and from the others' values.
ObjectEntry Shown() {
  ObjectEntry o;
  o.index = 7;
  o.name = "Caf\xC3\xA9 \"Chair\"";
  o.id = std::numeric_limits<int16_t>::min();
  o.offset = std::numeric_limits<int32_t>::max();
  o.catalog_id = -2;
  o.catalog_index = 3;
  o.thumb_index = 4;
  o.picture = 5;
  o.price = std::numeric_limits<int16_t>::max();
  o.room_flags = 0xFF;
  o.type_flags = 0x81;
  o.room = "Kitchen, Bedroom";
  o.type = "Seating, Lighting";
  o.catalog_name = "Chair of the caf\xC3\xA9";
  o.catalog_desc = "Sits one.\r\nTwo lines.";
  return o;
}

ObjectEntry Unshown() {
  ObjectEntry o;
  o.index = 8;
  o.name = "Lamp";
  o.id = -1;
  o.offset = 0;
  o.catalog_id = std::numeric_limits<int16_t>::max();
  o.catalog_index = -1;
  o.thumb_index = -1;
  o.picture = 0;
  o.price = std::numeric_limits<int16_t>::min();
  o.room_flags = 0;
  o.type_flags = 0;
  o.room = "Not Listed";
  o.type = "Not Listed";
  o.catalog_name = "";
  o.catalog_desc = "";
  return o;
}

index::IndexedFile FileOf(const std::string& path) {
  index::IndexedFile file;
  file.path = path;
  file.stamp = {100, 200, 1, 2};
  file.content = Sha256(std::string_view("the file's bytes"));
  file.file.path = path;
  file.file.outcome.outcome = Outcome::kOk;
  file.file.objects = {Shown(), Unshown()};
  file.object_picture = {0, -1};
  file.pictures.push_back({Sha256(std::string_view("pixels")), 21, 13, {0x89, 'P', 'N', 'G'}});
  return file;
}

TEST(ObjectRow, EveryFieldComesBackAsItWentInFreshAndCopied) {
  TempFolder folder;
  const std::string db_path = folder.path() + "/index.sqlite";
  auto opened = index::OpenIndex(db_path, index::OpenMode::kWrite);
  ASSERT_TRUE(opened.ok()) << opened.failure().message;
  std::unique_ptr<index::Database>& db = opened.value();
  const index::IndexedFile fresh = FileOf("/a/first.iff");
  {
    index::IndexWriter writer(*db);
    writer.Start();
    ASSERT_TRUE(writer.Put(fresh));
    index::IndexedFile copy;  // the same bytes at another path
    copy.path = "/a/second.iff";
    copy.stamp = {100, 300, 1, 3};
    copy.content = fresh.content;
    copy.same_as = writer.Find(fresh.path)->id;
    ASSERT_TRUE(writer.Put(copy));
    writer.Finish();
  }

  index::ObjectQuery query;
  query.sort = index::SortOrder::kFile;
  std::vector<index::FoundObject> found;
  const index::IndexResult<index::Done> read = index::FindObjects(
      *db, query, [&](const index::FoundObject& object) { found.push_back(object); });
  ASSERT_TRUE(read.ok()) << read.failure().message;
  ASSERT_EQ(found.size(), 4u);
  for (size_t k = 0; k < found.size(); ++k) {
    SCOPED_TRACE(k);
    const index::FoundObject& f = found[k];
    EXPECT_EQ(f.path, k < 2 ? "/a/first.iff" : "/a/second.iff");
    const bool shown = k % 2 == 0;
    EXPECT_EQ(f.object, shown ? Shown() : Unshown());
    if (shown) {
      EXPECT_EQ(f.thumbnail, fresh.pictures[0].hash);
      EXPECT_EQ(f.width, 21);
      EXPECT_EQ(f.height, 13);
    } else {
      EXPECT_EQ(f.thumbnail, std::nullopt);
    }
  }

  // The words went into the full-text index with each row, for the copy
  // too: the file's first object and its last.
  for (const char* word : {"sits", "lamp"}) {
    query.words = {word};
    std::vector<std::string> paths;
    ASSERT_TRUE(index::FindObjects(*db, query, [&](const index::FoundObject& object) {
                  paths.push_back(object.path);
                }).ok());
    EXPECT_EQ(paths, (std::vector<std::string>{"/a/first.iff", "/a/second.iff"})) << word;
  }
}

}  // namespace
}  // namespace vellmora::testing
