#pragma once

// Object files for the index's tests, and the index updated and searched
// in-process.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fixtures/fixture_builder.hpp"
#include "index/index_database.hpp"
#include "index/index_update.hpp"
#include "index/object_search.hpp"
#include "pictures/platform_loader.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora::index {

inline void PrintTo(const UpdateCounts& c, std::ostream* out) {
  *out << c.added << " added, " << c.changed << " changed, " << c.removed << " removed, "
       << c.unchanged << " unchanged, " << c.rejected << " rejected";
}

}  // namespace vellmora::index

namespace vellmora::testing {

struct Furniture {
  std::string name;
  int16_t price = 0;
  uint8_t room = 1;
  uint8_t type = 1;
  uint32_t tint = 0;  // the thumbnail's colour: same tint, same pixels
  std::string desc = "A fine thing.";
};

// An object file of `items`, each with its catalogue texts and a 4 x 4 thumbnail.
inline fixture::Bytes FurnitureFile(const std::vector<Furniture>& items) {
  using namespace fixture;
  std::vector<ObjectItem> objects;
  std::vector<CatalogItem> catalogs;
  std::vector<BitmapItem> bitmaps;
  for (size_t i = 0; i < items.size(); ++i) {
    const auto id = static_cast<int16_t>(2000 + i);
    const Furniture& f = items[i];
    objects.push_back({f.name, id, f.price, f.room, f.type, id});
    catalogs.push_back({id, f.name, f.desc});
    bitmaps.push_back({id, Bitmap(4, 4, [t = f.tint](int x, int y) { return t + x * 16 + y; })});
  }
  return fixture::ObjectFile(objects, catalogs, bitmaps);
}

// The path that the index keeps for the file or folder at `path`: as the
// walk names it, with the system's separators (Windows: "\\" throughout).
inline std::string AsIndexed(const std::string& path) {
#ifdef _WIN32
  return std::filesystem::path(path).lexically_normal().string();
#else
  return path;
#endif
}

// A tree of object files and an index beside it, in a folder of the test's.
class IndexedTree : public ::testing::Test {
 protected:
  std::string Tree() const { return folder_.path() + "/tree"; }
  std::string Db() const { return folder_.path() + "/index.sqlite"; }
  // Writes the file `name` (a path under the tree) with `bytes`.
  void Put(const std::string& name, const fixture::Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(Tree() + "/" + name).parent_path());
    ASSERT_TRUE(fixture::WriteFile(Tree() + "/" + name, bytes));
  }

  TempFolder folder_;
};

// An update of the index at `db` with the files under `paths`, as the tool
// makes one: two files read at once, pictures decoded by the build's decoder.
inline index::IndexResult<index::UpdateReport> Update(const std::vector<std::string>& paths,
                                                      const std::string& db, size_t stop_after = 0,
                                                      bool rebuild = false) {
  index::UpdateOptions options;
  options.jobs = 2;
  options.pictures = &PlatformPictureLoader();
  options.stop_after = stop_after;
  options.rebuild = rebuild;
  return index::UpdateIndex(db, paths, options, {});
}

// The counts of an update that went through (none, with the test failed,
// when it did not).
inline index::UpdateCounts CountsOf(const index::IndexResult<index::UpdateReport>& run) {
  EXPECT_TRUE(run.ok()) << run.failure().message;
  return run.ok() ? run.value().counts : index::UpdateCounts{};
}

// What a search of `words` finds in the index at `db`, in file order: a line
// per object with everything the index tells of it. The failure's message
// when the index cannot be read.
inline std::string Found(const std::string& db, const std::vector<std::string>& words) {
  index::IndexResult<std::unique_ptr<index::Database>> opened =
      index::OpenIndex(db, index::OpenMode::kRead);
  if (!opened.ok()) return "cannot read: " + opened.failure().message;
  index::ObjectQuery query;
  query.words = words;
  query.sort = index::SortOrder::kFile;
  std::string lines;
  const index::IndexResult<index::Done> read =
      index::FindObjects(*opened.value(), query, [&lines](const index::FoundObject& found) {
        const ObjectEntry& o = found.object;
        lines += found.path + " #" + std::to_string(o.index) + " " + o.name + " " +
                 std::to_string(o.price) + " " + std::to_string(o.room_flags) + "/" +
                 std::to_string(o.type_flags) + " " + o.catalog_name + ": " + o.catalog_desc + " " +
                 (found.thumbnail ? HexDigest(*found.thumbnail) : "-") + " " +
                 std::to_string(found.width) + "x" + std::to_string(found.height) + "\n";
      });
  return read.ok() ? lines : "cannot read: " + read.failure().message;
}

}  // namespace vellmora::testing
