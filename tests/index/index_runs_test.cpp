// Runs of `vellmora index` over a tree that changes between them: what each
// run counts, that the index then equals a fresh index of the same tree, and
// that a run stopped part way (by the test hook, or by kill -9) is completed
// by the next.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "tests/index/index_fixture.hpp"

extern char** environ;

namespace vellmora::testing {
namespace {

namespace fs = std::filesystem;

// Everything the index says of the tree, with the tree's folder cut from the
// paths, so that two indexes of equal trees compare equal.
std::string Dump(const std::string& db, const std::string& root) {
  // The pictures kept: none that no object shows.
  std::string text = "pictures: ";
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_exec(
        handle, "SELECT hex(hash) FROM pictures ORDER BY hash",
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) += std::string(values[0]) + " ";
          return 0;
        },
        &text, nullptr);
  }
  sqlite3_close(handle);
  text += "\n" + Find(db, {}).out;
  for (size_t at = 0; (at = text.find(root, at)) != std::string::npos;) text.erase(at, root.size());
  return text;
}

// The first column of the first row `sql` gives on the index, read only;
// empty when the index cannot be read or gives no row.
std::string FirstValue(const std::string& db, const char* sql) {
  sqlite3* handle = nullptr;
  std::string value;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_exec(
        handle, sql,
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) = values[0] ? values[0] : "";
          return 1;  // the first row is enough
        },
        &value, nullptr);
  }
  sqlite3_close(handle);
  return value;
}

// How many files the index holds; 0 where it cannot be read yet. A count,
// not a search: a poll while a run writes must not take longer as the
// index grows, or the run ends before the poll sees it.
int64_t FilesHeld(const std::string& db) {
  const std::string held = FirstValue(db, "SELECT count(*) FROM files");
  return held.empty() ? 0 : std::stoll(held);
}

// Whether the index has its index of objects by name, which a first run
// makes only once its rows are in.
bool HasNameIndex(const std::string& db) {
  return FirstValue(
             db, "SELECT 1 FROM sqlite_schema WHERE type = 'index' AND name = 'objects_by_name'") ==
         "1";
}

class IndexRunsTest : public ::testing::Test {
 protected:
  std::string Tree() const { return folder_.path() + "/tree"; }
  std::string Db() const { return folder_.path() + "/index.sqlite"; }
  void Put(const std::string& name, const fixture::Bytes& bytes) {
    fs::create_directories(fs::path(Tree() + "/" + name).parent_path());
    ASSERT_TRUE(fixture::WriteFile(Tree() + "/" + name, bytes));
  }
  // A fresh index of the tree as it is now, in a folder of its own.
  std::string FreshDump() {
    const std::string fresh = folder_.path() + "/fresh.sqlite";
    fs::remove(fresh);
    EXPECT_LE(Index({Tree()}, fresh).status, 1);
    return Dump(fresh, Tree());
  }

  TempFolder folder_;
};

TEST_F(IndexRunsTest, EachRunCountsWhatChangedAndLeavesWhatAFreshIndexHolds) {
  Put("a.iff", FurnitureFile({{"Oak Chair", 100, 1, 1, 0x101010}}));
  Put("b.iff", FurnitureFile({{"Pine Table", 200, 2, 2, 0x202020}}));
  Put("c.iff", FurnitureFile({{"Brass Lamp", 50, 4, 4, 0x303030}}));
  Put("bad.iff", fixture::TextBytes("not an object file"));

  struct Step {
    const char* what;
    std::function<void()> change;
    const char* summary;
    int status;
  };
  const Step steps[] = {
      {"first run", [] {}, "4 added, 0 changed, 0 removed, 0 unchanged, 1 rejected\n", 1},
      {"nothing changed", [] {}, "0 added, 0 changed, 0 removed, 4 unchanged, 1 rejected\n", 1},
      {"a file changed",
       [&] {
         Put("b.iff", FurnitureFile({{"Birch Table", 210, 2, 2, 0x212121}}));
       },
       "0 added, 1 changed, 0 removed, 3 unchanged, 1 rejected\n", 1},
      {"a file changed, its picture kept",
       [&] {
         Put("b.iff", FurnitureFile({{"Birch Table", 260, 2, 2, 0x212121}}));
       },
       "0 added, 1 changed, 0 removed, 3 unchanged, 1 rejected\n", 1},
      {"a file added",
       [&] {
         Put("sub/d.iff", FurnitureFile({{"Elm Bed", 900, 8, 8, 0x404040}}));
       },
       "1 added, 0 changed, 0 removed, 4 unchanged, 1 rejected\n", 1},
      {"a file removed", [&] { fs::remove(Tree() + "/c.iff"); },
       "0 added, 0 changed, 1 removed, 4 unchanged, 1 rejected\n", 1},
      {"a file renamed", [&] { fs::rename(Tree() + "/a.iff", Tree() + "/sub/e.iff"); },
       "1 added, 0 changed, 1 removed, 3 unchanged, 1 rejected\n", 1},
      {"a file copied", [&] { fs::copy_file(Tree() + "/sub/d.iff", Tree() + "/f.iff"); },
       "1 added, 0 changed, 0 removed, 4 unchanged, 1 rejected\n", 1},
      {"the copy removed, its pictures still shown by the first",
       [&] { fs::remove(Tree() + "/f.iff"); },
       "0 added, 0 changed, 1 removed, 4 unchanged, 1 rejected\n", 1},
      {"the bad file fixed",
       [&] {
         Put("bad.iff", FurnitureFile({{"Good Rug", 5, 1, 1, 9}}));
       },
       "0 added, 1 changed, 0 removed, 3 unchanged, 0 rejected\n", 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const CommandResult run = Index({Tree()}, Db());
    EXPECT_EQ(run.out, step.summary);
    EXPECT_EQ(run.status, step.status) << run.err;
    EXPECT_EQ(Dump(Db(), Tree()), FreshDump());
  }
  const std::string all = Find(Db(), {}, "table", "name").out;
  EXPECT_EQ(all.find("Pine Table"), std::string::npos) << "the changed file's old object stays";
  EXPECT_EQ(all.find("Brass Lamp"), std::string::npos) << "the removed file's object stays";
  EXPECT_NE(Find(Db(), {"oak"}).out.find("/sub/e.iff\""), std::string::npos)
      << "the renamed file's object is not found under its new name";
}

TEST_F(IndexRunsTest, OnlyTheFilesUnderTheIndexedPathsLeaveIt) {
  Put("one/a.iff", FurnitureFile({{"Oak Chair", 100, 1, 1, 1}}));
  Put("two/b.iff", FurnitureFile({{"Pine Table", 200, 2, 2, 2}}));
  Put("one-more/c.iff", FurnitureFile({{"Brass Lamp", 50, 4, 4, 3}}));
  EXPECT_EQ(Index({Tree()}, Db()).status, 0);
  // Indexing one folder alone leaves the others' files, including the one
  // whose name only begins like it.
  const CommandResult run = Index({Tree() + "/one/"}, Db());
  EXPECT_EQ(run.out, "0 added, 0 changed, 0 removed, 1 unchanged, 0 rejected\n");
  EXPECT_NE(Find(Db(), {"lamp"}).out.find("one-more/c.iff"), std::string::npos);
  EXPECT_NE(Find(Db(), {"pine"}).out.find("two/b.iff"), std::string::npos);
  // A file gone under two PATHs that overlap leaves once.
  std::filesystem::remove(Tree() + "/one/a.iff");
  EXPECT_EQ(Index({Tree(), Tree() + "/one"}, Db()).out,
            "0 added, 0 changed, 1 removed, 2 unchanged, 0 rejected\n");
}

TEST_F(IndexRunsTest, TheIndexWritesNothingInTheTreeAndOnlyItsOwnerReadsIt) {
  Put("a.iff", FurnitureFile({{"Oak Chair", 100, 1, 1, 1}}));
  const auto before = fs::last_write_time(Tree() + "/a.iff");
  EXPECT_EQ(Index({Tree()}, Db()).status, 0);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Tree())) names.push_back(entry.path().string());
  EXPECT_EQ(names, std::vector<std::string>{Tree() + "/a.iff"});
  EXPECT_EQ(fs::last_write_time(Tree() + "/a.iff"), before);
  struct stat st {};
  ASSERT_EQ(::stat(Db().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(IndexRunsTest, AStoppedRunIsCompletedByTheNext) {
  for (int i = 0; i < 6; ++i) {
    Put("f" + std::to_string(i) + ".iff",
        FurnitureFile({{"Thing " + std::to_string(i), 1, 1, 1, static_cast<uint32_t>(i)}}));
  }
  EXPECT_EQ(Index({Tree()}, Db(), 2).out, "") << "the stopped run went on";
  EXPECT_FALSE(HasNameIndex(Db())) << "a first run made its name index before its rows";
  const CommandResult next = Index({Tree()}, Db());
  EXPECT_EQ(next.out, "4 added, 0 changed, 0 removed, 2 unchanged, 0 rejected\n");
  EXPECT_EQ(Dump(Db(), Tree()), FreshDump());
  EXPECT_TRUE(HasNameIndex(Db())) << "the run after a stopped first run left it without";
  EXPECT_TRUE(HasNameIndex(folder_.path() + "/fresh.sqlite")) << "a first run left it without";
}

TEST_F(IndexRunsTest, ARunKilledPartWayIsCompletedByTheNext) {
  for (int i = 0; i < 1500; ++i) {
    std::vector<Furniture> items;
    for (int k = 0; k < 12; ++k) {
      items.push_back({"Item " + std::to_string(i) + "." + std::to_string(k), 1, 1, 1,
                       static_cast<uint32_t>(i * 64 + k)});
    }
    Put("f" + std::to_string(i) + ".iff", FurnitureFile(items));
  }
  const std::string tree = Tree(), db = Db();
  const char* argv[] = {VELLMORA_TOOL, "index",    "--quiet",    "--jobs", "1",
                        "--db",        db.c_str(), tree.c_str(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, VELLMORA_TOOL, nullptr, nullptr, const_cast<char**>(argv), environ),
            0);
  // Killed once the index holds some files, while it writes more: as soon
  // as the first commit lands, before any checkpoint, so that the next run
  // must know the file for an index from what the file itself holds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (fs::exists(db) && FilesHeld(db) > 0) break;
  }
  ::kill(child, SIGKILL);
  int wstatus = 0;
  ::waitpid(child, &wstatus, 0);
  ASSERT_TRUE(WIFSIGNALED(wstatus)) << "the run ended before it was killed: make the tree larger";

  const CommandResult next = Index({Tree()}, Db());
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(next.out.find(", 0 unchanged"), std::string::npos) << "the killed run wrote nothing";
  EXPECT_EQ(Dump(Db(), Tree()), FreshDump());
  EXPECT_TRUE(HasNameIndex(Db())) << "the run after a killed first run left it without";
}

TEST_F(IndexRunsTest, FindReadsWhileIndexWrites) {
  Put("first.iff", FurnitureFile({{"Oak Chair", 100, 1, 1, 1}}));
  ASSERT_EQ(Index({Tree()}, Db()).status, 0);
  for (int i = 0; i < 150; ++i) {
    Put("f" + std::to_string(i) + ".iff",
        FurnitureFile({{"Thing " + std::to_string(i), 1, 1, 1, static_cast<uint32_t>(i)}}));
  }
  CommandResult indexing;
  std::thread writer([&] { indexing = Index({Tree()}, Db()); });
  int reads = 0;
  std::atomic_thread_fence(std::memory_order_seq_cst);
  for (; reads < 200; ++reads) {
    const CommandResult found = Find(Db(), {"oak"});
    ASSERT_EQ(found.status, 0) << found.err;
    ASSERT_NE(found.out.find("Oak Chair"), std::string::npos);
  }
  writer.join();
  EXPECT_EQ(indexing.status, 0) << indexing.err;
  EXPECT_EQ(indexing.out, "150 added, 0 changed, 0 removed, 1 unchanged, 0 rejected\n");
}

}  // namespace
}  // namespace vellmora::testing

namespace vellmora::testing {
namespace {

TEST_F(IndexRunsTest, TheCataloguePageOfTheIndexIsThePageOfTheFiles) {
  Put("a.iff", FurnitureFile({{"Oak Chair", 100, 1, 1, 1}, {"Oak Table", 90, 1, 2, 1}}));
  Put("sub/b.iff", FurnitureFile({{"Pine <b>Bed</b>", 300, 2, 4, 2}}));
  Put("sub/copy.iff", FurnitureFile({{"Pine <b>Bed</b>", 300, 2, 4, 2}}));
  Put("bad.iff", fixture::TextBytes("not an object file"));
  Index({Tree()}, Db());
  const std::string from_index = folder_.path() + "/from-index.html";
  const std::string from_files = folder_.path() + "/from-files.html";
  EXPECT_EQ(cli::RunCatalogueFromIndex(Db(), from_index, std::cerr), 1);
  const std::string command =
      std::string(VELLMORA_TOOL) + " catalogue --quiet " + Tree() + " --out " + from_files;
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
  const std::string page = ReadAll(from_index);
  EXPECT_NE(page.find("Pine \\u003cb\\u003eBed"), std::string::npos);
  EXPECT_EQ(page, ReadAll(from_files));
}

}  // namespace
}  // namespace vellmora::testing
