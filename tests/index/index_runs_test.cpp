// Updates of the index over a tree that changes between them: what each
// update counts and rejects, that the index then equals a fresh index of the
// same tree, and that an update stopped part way (by the test hook, by its
// caller, or by kill -9 of the tool) is completed by the next.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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
  try {
    index::Database handle(db);
    index::Statement pictures(handle, "SELECT hex(hash) FROM pictures ORDER BY hash");
    while (pictures.Step()) text += pictures.Text(0) + " ";
  } catch (const index::SqliteError&) {
    // No index: no pictures.
  }
  // Each file's entry beside its objects: its bytes' digest, how it was
  // read and what it said, and its map.
  try {
    index::Database handle(db);
    index::Statement files(handle,
                           "SELECT path, size, hex(content_hash), status, message_title, "
                           "message_text, error, caption, map_offset, map_size, object_list, "
                           "catalog_list, bitmap_list FROM files ORDER BY path");
    while (files.Step()) {
      text += "\nfile";
      for (int c = 0; c < 13; ++c) text += " " + files.Text(c);
    }
  } catch (const index::SqliteError&) {
    // No index: no files.
  }
  text += "\n" + Found(db, {});
  // Searches by word, which read the full-text rows: a row left behind by a
  // changed or removed file finds another object, or one that is gone.
  for (const char* word : {"oak", "pine", "birch", "maple", "brass", "elm", "good", "table", "t"}) {
    text += std::string("words ") + word + ":\n" + Found(db, {word});
  }
  // In one pass: erasing each place in turn took minutes on a large tree.
  std::string cut;
  size_t from = 0;
  for (size_t at; (at = text.find(root, from)) != std::string::npos; from = at + root.size()) {
    cut.append(text, from, at - from);
  }
  return cut.append(text, from);
}

// The first column of the first row `sql` gives on the index, read only;
// empty when the index cannot be read or gives no row.
std::string FirstValue(const std::string& db, const char* sql) {
  try {
    index::Database handle(db);
    index::Statement first(handle, sql);
    return first.Step() ? first.Text(0) : std::string();
  } catch (const index::SqliteError&) {
    return {};
  }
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

class IndexRunsTest : public IndexedTree {
 protected:
  // A fresh index of the tree as it is now, in a folder of its own.
  std::string FreshDump() {
    const std::string fresh = folder_.path() + "/fresh.sqlite";
    fs::remove(fresh);
    EXPECT_TRUE(Update({Tree()}, fresh).ok());
    return Dump(fresh, Tree());
  }
};

TEST_F(IndexRunsTest, EachRunCountsWhatChangedAndLeavesWhatAFreshIndexHolds) {
  Put("a.iff", FurnitureFile({{"Oak Chair", 100, 1, 1, 0x101010}}));
  Put("b.iff", FurnitureFile({{"Pine Table", 200, 2, 2, 0x202020}}));
  Put("c.iff", FurnitureFile({{"Brass Lamp", 50, 4, 4, 0x303030}}));
  Put("bad.iff", fixture::TextBytes("not an object file"));

  using Counts = index::UpdateCounts;
  struct Step {
    const char* what;
    std::function<void()> change;
    Counts counts;  // added, changed, removed, unchanged, rejected
  };
  const Step steps[] = {
      {"first run", [] {}, Counts{4, 0, 0, 0, 1}},
      {"nothing changed", [] {}, Counts{0, 0, 0, 4, 1}},
      {"a file given a byte after its end, which the reading ignores",
       [&] { std::ofstream(Tree() + "/a.iff", std::ios::binary | std::ios::app) << 'x'; },
       Counts{0, 1, 0, 3, 1}},
      {"the bad file still bad, with other bytes",
       [&] { Put("bad.iff", fixture::TextBytes("still not an object file")); },
       Counts{0, 1, 0, 3, 1}},
      {"a file changed",
       [&] {
         Put("b.iff", FurnitureFile({{"Birch Table", 210, 2, 2, 0x212121}}));
       },
       Counts{0, 1, 0, 3, 1}},
      {"a file changed, its picture kept",
       [&] {
         Put("b.iff", FurnitureFile({{"Birch Table", 260, 2, 2, 0x212121}}));
       },
       Counts{0, 1, 0, 3, 1}},
      {"a file added",
       [&] {
         Put("sub/d.iff", FurnitureFile({{"Elm Bed", 900, 8, 8, 0x404040}}));
       },
       Counts{1, 0, 0, 4, 1}},
      {"a file removed", [&] { fs::remove(Tree() + "/c.iff"); }, Counts{0, 0, 1, 4, 1}},
      {"a file renamed", [&] { fs::rename(Tree() + "/a.iff", Tree() + "/sub/e.iff"); },
       Counts{1, 0, 1, 3, 1}},
      {"a file copied", [&] { fs::copy_file(Tree() + "/sub/d.iff", Tree() + "/f.iff"); },
       Counts{1, 0, 0, 4, 1}},
      {"the copy removed, its pictures still shown by the first",
       [&] { fs::remove(Tree() + "/f.iff"); }, Counts{0, 0, 1, 4, 1}},
      {"the bad file fixed",
       [&] {
         Put("bad.iff", FurnitureFile({{"Good Rug", 5, 1, 1, 9}}));
       },
       Counts{0, 1, 0, 3, 0}},
      {"a file renamed over by another of the same size and time",
       [&] {
         const fixture::Bytes maple = FurnitureFile({{"Maple Table", 260, 2, 2, 0x212121}});
         ASSERT_EQ(maple.size(), fs::file_size(Tree() + "/b.iff"));
         ASSERT_TRUE(fixture::WriteFile(Tree() + "/b.new", maple));
         fs::last_write_time(Tree() + "/b.new", fs::last_write_time(Tree() + "/b.iff"));
         fs::rename(Tree() + "/b.new", Tree() + "/b.iff");
       },
       Counts{0, 1, 0, 3, 0}},
      {"a file overwritten with the bytes of another indexed file",
       [&] {
         fs::copy_file(Tree() + "/sub/d.iff", Tree() + "/b.iff",
                       fs::copy_options::overwrite_existing);
       },
       Counts{0, 1, 0, 3, 0}},
      {"a file touched",
       [&] {
         fs::last_write_time(Tree() + "/sub/e.iff",
                             fs::file_time_type::clock::now() + std::chrono::hours(1));
       },
       Counts{0, 1, 0, 3, 0}},
      {"nothing changed since the touch", [] {}, Counts{0, 0, 0, 4, 0}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const auto run = Update({Tree()}, Db());
    EXPECT_EQ(CountsOf(run), step.counts);
    // The rejected files are the ones counted, each with how it was read.
    const std::vector<index::RejectedFile> bad = {{Tree() + "/bad.iff", Outcome::kNotAnIff, ""}};
    if (run.ok()) {
      EXPECT_EQ(run.value().rejected,
                step.counts.rejected ? bad : std::vector<index::RejectedFile>{});
    }
    EXPECT_EQ(Dump(Db(), Tree()), FreshDump());
  }
  const std::string all = Found(Db(), {});
  EXPECT_EQ(all.find("Pine Table"), std::string::npos) << "the changed file's old object stays";
  EXPECT_EQ(all.find("Brass Lamp"), std::string::npos) << "the removed file's object stays";
  EXPECT_NE(Found(Db(), {"oak"}).find("/sub/e.iff #"), std::string::npos)
      << "the renamed file's object is not found under its new name";
  EXPECT_EQ(Found(Db(), {"pine"}), "") << "the changed file's old words stay";
  EXPECT_EQ(Found(Db(), {"maple"}), "") << "the overwritten file's old object stays";
}

// A run over a root whose every file has gone, in its folder and in the
// folders below, takes them all out: a walk that names no file still ends
// with the index as a fresh one of the tree holds it.
TEST_F(IndexRunsTest, ARootWhoseEveryFileIsGoneIsLeftEmpty) {
  Put("a.iff", FurnitureFile({{"Oak Chair", 100, 1, 1, 0x101010}}));
  Put("sub/b.iff", FurnitureFile({{"Pine Table", 200, 2, 2, 0x202020}}));
  Put("bad.iff", fixture::TextBytes("not an object file"));
  ASSERT_EQ(CountsOf(Update({Tree()}, Db())), (index::UpdateCounts{3, 0, 0, 0, 1}));
  for (const char* name : {"a.iff", "sub/b.iff", "bad.iff"}) fs::remove(Tree() + "/" + name);
  EXPECT_EQ(CountsOf(Update({Tree()}, Db())), (index::UpdateCounts{0, 0, 3, 0, 0}));
  EXPECT_EQ(Dump(Db(), Tree()), FreshDump());
  EXPECT_EQ(Found(Db(), {}), "");
}

// Every file the walk meets is in exactly one count, and each not loaded is
// in the rejected list with how it was read: a link that leads nowhere or to
// itself too. A file that could not be opened is tried again on each run, is
// unchanged while it stays so, and is read once it can be.
TEST_F(IndexRunsTest, EveryFileTheWalkMeetsIsInOneCount) {
  Put("a.iff", FurnitureFile({{"Oak Chair", 100, 1, 1, 1}}));
  Put("bad.iff", fixture::TextBytes("not an object file"));
  fs::create_symlink("self.iff", Tree() + "/self.iff");
  fs::create_symlink("later", Tree() + "/broken.iff");
  index::UpdateOptions options;
  options.pictures = &PlatformPictureLoader();
  index::UpdateProgress progress;
  size_t walked = 0;
  progress.step = [&walked](const index::UpdateStep& step) { walked = step.walked; };
  using Counts = index::UpdateCounts;
  const std::vector<index::RejectedFile> rejected = {
      {Tree() + "/bad.iff", Outcome::kNotAnIff, ""},
      {Tree() + "/broken.iff", Outcome::kCannotOpen, "No such file or directory"},
      {Tree() + "/self.iff", Outcome::kCannotOpen, "Too many levels of symbolic links"}};
  struct Step {
    const char* what;
    std::function<void()> change;
    Counts counts;  // added, changed, removed, unchanged, rejected
    std::vector<index::RejectedFile> rejected;
  };
  const Step steps[] = {
      {"first run", [] {}, Counts{4, 0, 0, 0, 3}, rejected},
      {"nothing changed", [] {}, Counts{0, 0, 0, 4, 3}, rejected},
      {"the link's file made",
       [&] {
         ASSERT_TRUE(
             fixture::WriteFile(Tree() + "/later", FurnitureFile({{"Elm Bed", 9, 1, 1, 2}})));
       },
       Counts{0, 1, 0, 3, 2}, std::vector<index::RejectedFile>{rejected[0], rejected[2]}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const auto run = index::UpdateIndex(Db(), {Tree()}, options, progress);
    ASSERT_TRUE(run.ok()) << run.failure().message;
    const Counts& c = run.value().counts;
    EXPECT_EQ(c, step.counts);
    EXPECT_EQ(c.added + c.changed + c.unchanged, walked) << "a file of the walk is in no count";
    EXPECT_EQ(run.value().rejected, step.rejected);
    EXPECT_EQ(Dump(Db(), Tree()), FreshDump());
  }
  EXPECT_NE(Found(Db(), {"elm"}).find("/broken.iff #"), std::string::npos)
      << "the file that became readable is not found";
}

TEST_F(IndexRunsTest, OnlyTheFilesUnderTheIndexedPathsLeaveIt) {
  Put("one/a.iff", FurnitureFile({{"Oak Chair", 100, 1, 1, 1}}));
  Put("two/b.iff", FurnitureFile({{"Pine Table", 200, 2, 2, 2}}));
  Put("one-more/c.iff", FurnitureFile({{"Brass Lamp", 50, 4, 4, 3}}));
  EXPECT_EQ(CountsOf(Update({Tree()}, Db())), (index::UpdateCounts{3, 0, 0, 0, 0}));
  // Indexing one folder alone leaves the others' files, including the one
  // whose name only begins like it.
  EXPECT_EQ(CountsOf(Update({Tree() + "/one/"}, Db())), (index::UpdateCounts{0, 0, 0, 1, 0}));
  EXPECT_NE(Found(Db(), {"lamp"}).find("one-more/c.iff"), std::string::npos);
  EXPECT_NE(Found(Db(), {"pine"}).find("two/b.iff"), std::string::npos);
  // A file gone under two PATHs that overlap leaves once.
  std::filesystem::remove(Tree() + "/one/a.iff");
  EXPECT_EQ(CountsOf(Update({Tree(), Tree() + "/one"}, Db())),
            (index::UpdateCounts{0, 0, 1, 2, 0}));
}

TEST_F(IndexRunsTest, TheIndexWritesNothingInTheTreeAndOnlyItsOwnerReadsIt) {
  Put("a.iff", FurnitureFile({{"Oak Chair", 100, 1, 1, 1}}));
  const auto before = fs::last_write_time(Tree() + "/a.iff");
  EXPECT_TRUE(Update({Tree()}, Db()).ok());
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
  const auto stopped = Update({Tree()}, Db(), 2);
  ASSERT_TRUE(stopped.ok()) << stopped.failure().message;
  EXPECT_TRUE(stopped.value().stopped) << "the stopped run went on";
  EXPECT_EQ(FilesHeld(Db()), 2) << "the stopped run did not keep what it wrote";
  EXPECT_FALSE(HasNameIndex(Db())) << "a first run made its name index before its rows";
  EXPECT_EQ(CountsOf(Update({Tree()}, Db())), (index::UpdateCounts{4, 0, 0, 2, 0}));
  EXPECT_EQ(Dump(Db(), Tree()), FreshDump());
  EXPECT_TRUE(HasNameIndex(Db())) << "the run after a stopped first run left it without";
  EXPECT_TRUE(HasNameIndex(folder_.path() + "/fresh.sqlite")) << "a first run left it without";
}

// Whether the index has the index `name` (its schema has a row of that name).
bool HasIndex(const std::string& db, const std::string& name) {
  index::Database handle(db);
  index::Statement row(handle, "SELECT 1 FROM sqlite_schema WHERE type = 'index' AND name = ?");
  row.Bind(1, name);
  return row.Step();
}

// A first run knows the pictures and file contents it stored from memory,
// and makes the indexes of those digests only at its end. Stopped at any
// file, it leaves each picture that its objects show stored once (pictures
// shared by files, a file copied under another name), and the next run,
// which asks the index instead, takes over what it holds, makes the digest
// indexes and leaves what a fresh index holds.
TEST_F(IndexRunsTest, AFirstRunStoppedAnywhereKeepsEachPictureOnceAndTheNextCompletesIt) {
  for (int i = 0; i < 6; ++i) {
    const auto shared = static_cast<uint32_t>(i % 2);  // one of two pictures that files share
    Put("f" + std::to_string(i) + ".iff",
        FurnitureFile({{"Thing " + std::to_string(i), 1, 1, 1, shared},
                       {"Own " + std::to_string(i), 2, 1, 1, static_cast<uint32_t>(100 + i)}}));
  }
  fs::copy_file(Tree() + "/f1.iff", Tree() + "/f1-copy.iff");
  fs::copy_file(Tree() + "/f1.iff", Tree() + "/f4-copy.iff");
  const std::string fresh = FreshDump();
  const char* kDigestIndexes[] = {"files_by_content", "pictures_by_hash"};
  const char* kWordMergesPaused =
      "SELECT count(*) FROM object_words_config WHERE k = 'automerge' AND v = 0";
  for (const size_t stop : {1, 2, 3, 5, 7}) {
    SCOPED_TRACE("stopped after " + std::to_string(stop) + " files");
    fs::remove(Db());
    const auto stopped = Update({Tree()}, Db(), stop);
    ASSERT_TRUE(stopped.ok()) << stopped.failure().message;
    ASSERT_TRUE(stopped.value().stopped);
    EXPECT_EQ(FilesHeld(Db()), static_cast<int64_t>(stop));
    EXPECT_EQ(FirstValue(Db(), "SELECT count(*) - count(DISTINCT hash) FROM pictures"), "0")
        << "a picture stored twice";
    EXPECT_EQ(FirstValue(Db(),
                         "SELECT count(*) FROM objects o WHERE o.picture_hash IS NOT NULL "
                         "AND NOT EXISTS (SELECT 1 FROM pictures p "
                         "WHERE p.hash = o.picture_hash)"),
              "0")
        << "an object shows a picture the index does not hold";
    for (const char* name : kDigestIndexes) {
      EXPECT_FALSE(HasIndex(Db(), name)) << name << " made before the first run's rows";
    }
    EXPECT_EQ(FirstValue(Db(), kWordMergesPaused), "1") << "a first run merged as it wrote";
    EXPECT_EQ(CountsOf(Update({Tree()}, Db())), (index::UpdateCounts{8 - stop, 0, 0, stop, 0}));
    EXPECT_EQ(Dump(Db(), Tree()), fresh);
    for (const char* name : kDigestIndexes) {
      EXPECT_TRUE(HasIndex(Db(), name)) << name << " left out by the run after a stopped one";
      EXPECT_TRUE(HasIndex(folder_.path() + "/fresh.sqlite", name)) << name << " left out";
    }
    for (const std::string& db : {Db(), folder_.path() + "/fresh.sqlite"}) {
      EXPECT_EQ(FirstValue(db, kWordMergesPaused), "0")
          << "the full-text index left unmerged by " << db;
      // Readers never wait for the next writer: the run's end, or the next
      // run's, went back to the log from the first run's journal.
      EXPECT_EQ(FirstValue(db, "PRAGMA journal_mode"), "wal") << db;
      EXPECT_FALSE(fs::exists(db + "-journal")) << db;
    }
  }
}

// A first run journals in place only with the index to itself. Another
// connection holding it open (the web app's readers do) keeps it in the
// log, without waiting for that connection, and the run writes all the
// same.
TEST_F(IndexRunsTest, AFirstRunBesideAnOpenReaderWritesInTheLogWithoutWaiting) {
  fs::create_directories(Tree());
  ASSERT_TRUE(Update({Tree()}, Db()).ok());  // an index of no files yet
  for (int i = 0; i < 4; ++i) {
    Put("f" + std::to_string(i) + ".iff",
        FurnitureFile({{"Thing " + std::to_string(i), 1, 1, 1, static_cast<uint32_t>(i)}}));
  }
  index::Database reader(Db());
  EXPECT_EQ(reader.QueryText("PRAGMA journal_mode"), "wal");
  index::Statement held(reader, "SELECT count(*) FROM files");
  ASSERT_TRUE(held.Step());
  held.Reset();  // between reads, as an idle pooled connection is

  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(CountsOf(Update({Tree()}, Db())), (index::UpdateCounts{4, 0, 0, 0, 0}));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5))
      << "the run waited for the reader's lock";
  EXPECT_EQ(reader.QueryText("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(reader.QueryInt("SELECT count(*) FROM files"), 4);
  EXPECT_EQ(Dump(Db(), Tree()), FreshDump());
}

TEST_F(IndexRunsTest, ARunKilledPartWayIsCompletedByTheNext) {
  // Enough files for the run to outlast its first commit, a quarter second
  // in, on one reading thread.
  constexpr int kFiles = 5000;
  for (int i = 0; i < kFiles; ++i) {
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

  const index::UpdateCounts next = CountsOf(Update({Tree()}, Db()));
  EXPECT_GT(next.unchanged, 0u) << "the killed run wrote nothing";
  EXPECT_EQ(next.added + next.unchanged, static_cast<size_t>(kFiles));
  EXPECT_EQ(Dump(Db(), Tree()), FreshDump());
  EXPECT_TRUE(HasNameIndex(Db())) << "the run after a killed first run left it without";
}

// The caller's stop is asked before each file is written and after: once it
// says so, the run writes no more, keeps what it wrote, and the next run
// completes it.
TEST_F(IndexRunsTest, TheCallersStopEndsTheRunBeforeTheNextFileIsWritten) {
  for (int i = 0; i < 5; ++i) {
    Put("f" + std::to_string(i) + ".iff",
        FurnitureFile({{"Thing " + std::to_string(i), 1, 1, 1, static_cast<uint32_t>(i)}}));
  }
  index::UpdateOptions options;
  options.jobs = 2;
  options.pictures = &PlatformPictureLoader();
  index::UpdateProgress progress;
  size_t written = 0;
  progress.step = [&written](const index::UpdateStep& step) { written = step.read; };
  const auto stop = [&written] { return written >= 3; };
  const auto stopped = index::UpdateIndex(Db(), {Tree()}, options, progress, stop);
  ASSERT_TRUE(stopped.ok()) << stopped.failure().message;
  EXPECT_TRUE(stopped.value().stopped);
  EXPECT_EQ(FilesHeld(Db()), 3);
  EXPECT_EQ(CountsOf(Update({Tree()}, Db())), (index::UpdateCounts{2, 0, 0, 3, 0}));
  EXPECT_EQ(Dump(Db(), Tree()), FreshDump());
}

// What a run tells as it goes: each folder it cannot list, and after each
// file written how far it is, of the files of the walk and of those to read.
TEST_F(IndexRunsTest, ARunTellsItsStepsAndTheFoldersItCannotList) {
  if (::geteuid() == 0) GTEST_SKIP() << "root lists every folder";
  Put("a.iff", FurnitureFile({{"Oak Chair", 100, 1, 1, 1}}));
  Put("b.iff", FurnitureFile({{"Pine Table", 200, 2, 2, 2}}));
  ASSERT_TRUE(Update({Tree()}, Db()).ok());
  Put("c.iff", FurnitureFile({{"Brass Lamp", 50, 4, 4, 3}}));
  Put("locked/d.iff", FurnitureFile({{"Elm Bed", 900, 8, 8, 4}}));
  fs::permissions(Tree() + "/locked", fs::perms::none);

  index::UpdateOptions options;
  options.pictures = &PlatformPictureLoader();
  index::UpdateProgress progress;
  std::vector<std::string> unlisted;
  std::vector<std::string> steps;
  progress.unlistable = [&unlisted](const std::string& folder, const std::string&) {
    unlisted.push_back(folder);
  };
  progress.step = [&steps](const index::UpdateStep& s) {
    steps.push_back(std::to_string(s.done) + "/" + std::to_string(s.walked) + " read " +
                    std::to_string(s.read) + "/" + std::to_string(s.to_read) + " objects " +
                    std::to_string(s.objects));
  };
  const auto run = index::UpdateIndex(Db(), {Tree()}, options, progress);
  fs::permissions(Tree() + "/locked", fs::perms::owner_all);
  ASSERT_TRUE(run.ok()) << run.failure().message;
  EXPECT_EQ(unlisted, std::vector<std::string>{Tree() + "/locked"});
  EXPECT_TRUE(run.value().incomplete);
  EXPECT_EQ(run.value().counts, (index::UpdateCounts{1, 0, 0, 2, 0}));
  EXPECT_EQ(steps, (std::vector<std::string>{"2/3 read 0/1 objects 0", "3/3 read 1/1 objects 1"}));
}

// The index keeps the roots it was asked to index: a run with none tops
// them all up, and a root that is gone (moved, deleted, a link to it
// removed) leaves with its files, whether the run names it or not.
TEST_F(IndexRunsTest, TheIndexKeepsItsRootsAndARootThatIsGoneLeaves) {
  Put("one/a.iff", FurnitureFile({{"Oak Chair", 100, 1, 1, 1}}));
  Put("two/b.iff", FurnitureFile({{"Pine Table", 200, 2, 2, 2}}));
  Put("three/c.iff", FurnitureFile({{"Brass Lamp", 50, 4, 4, 3}}));
  fs::create_directory_symlink(Tree() + "/three", Tree() + "/link");
  EXPECT_EQ(CountsOf(Update({Tree() + "/one"}, Db())), (index::UpdateCounts{1, 0, 0, 0, 0}));
  EXPECT_EQ(CountsOf(Update({Tree() + "/two"}, Db())), (index::UpdateCounts{1, 0, 0, 0, 0}));
  EXPECT_EQ(CountsOf(Update({Tree() + "/link"}, Db())), (index::UpdateCounts{1, 0, 0, 0, 0}));

  Put("one/d.iff", FurnitureFile({{"Elm Bed", 900, 8, 8, 4}}));
  auto run = Update({}, Db());
  EXPECT_EQ(CountsOf(run), (index::UpdateCounts{1, 0, 0, 3, 0})) << "the roots were not topped up";

  fs::rename(Tree() + "/two", Tree() + "/moved");
  fs::remove(Tree() + "/link");
  run = Update({}, Db());
  EXPECT_EQ(CountsOf(run), (index::UpdateCounts{0, 0, 2, 2, 0}));
  if (run.ok()) {
    EXPECT_EQ(run.value().gone, (std::vector<std::string>{Tree() + "/link", Tree() + "/two"}));
  }
  EXPECT_EQ(Found(Db(), {"pine"}), "") << "a file under a root that is gone stays";
  EXPECT_EQ(Found(Db(), {"lamp"}), "") << "a file under a link that is gone stays";
  run = Update({}, Db());
  EXPECT_EQ(CountsOf(run), (index::UpdateCounts{0, 0, 0, 2, 0}));
  EXPECT_TRUE(run.ok() && run.value().gone.empty()) << "a root that is gone was kept";

  // Named again once gone: it leaves, and is no mistake of the caller's.
  fs::remove_all(Tree() + "/one");
  run = Update({Tree() + "/one"}, Db());
  EXPECT_EQ(CountsOf(run), (index::UpdateCounts{0, 0, 2, 0, 0}));
  EXPECT_TRUE(run.ok() && run.value().missing.empty() &&
              run.value().gone == std::vector<std::string>{Tree() + "/one"});
  run = Update({}, Db());
  EXPECT_TRUE(run.ok() && run.value().no_roots) << "the index still keeps a root";
}

// A root that does not exist stops the run before the index is touched.
TEST_F(IndexRunsTest, AMissingRootIsReportedAndNothingIsDone) {
  Put("a.iff", FurnitureFile({{"Oak Chair", 100, 1, 1, 1}}));
  const auto run = Update({Tree(), folder_.path() + "/gone"}, Db());
  ASSERT_TRUE(run.ok()) << run.failure().message;
  EXPECT_EQ(run.value().missing, std::vector<std::string>{folder_.path() + "/gone"});
  EXPECT_FALSE(fs::exists(Db())) << "the index was made although the run did nothing";
}

}  // namespace
}  // namespace vellmora::testing
