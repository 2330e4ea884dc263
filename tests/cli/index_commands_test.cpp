// `vellmora index` as glue over the index's update: what it prints and the
// exit status for each way a run ends; `find` reading while `index` writes;
// and the catalogue page of an index, which is the page of its files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "base/base64.hpp"
#include "tests/cli/index_commands_fixture.hpp"
#include "tests/support/deadline.hpp"
#include "tests/support/small_tmpfs.hpp"

namespace vellmora::testing {
namespace {

namespace fs = std::filesystem;

class IndexCommandsTest : public IndexedTree {
 protected:
  // `text` with DB and TREE put for the index's and the tree's paths.
  std::string Expand(std::string text) const {
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"DB", Db()},
                                      std::pair<std::string, std::string>{"TREE", Tree()}}) {
      for (size_t at = 0; (at = text.find(name, at)) != std::string::npos; at += value.size()) {
        text.replace(at, name.size(), value);
      }
    }
    return text;
  }
};

TEST_F(IndexCommandsTest, EachEndOfARunHasItsTextAndStatus) {
  struct Case {
    const char* what;
    std::function<void()> make;
    std::vector<std::string> paths;  // TREE for the tree
    std::string out;
    std::string err;  // "DB" and "TREE" stand for the index's and the tree's paths
    int status;
  };
  const Case cases[] = {
      {"every file loaded",
       [this] {
         Put("a.iff", FurnitureFile({{"Oak Chair", 1, 1, 1, 1}}));
       },
       {"TREE"},
       "1 added, 0 changed, 0 removed, 0 unchanged, 0 rejected\n",
       "",
       0},
      // Files that are no object files are named, and fail no run: a
      // nightly index of a folder that holds one is to succeed.
      {"a file that is no object file",
       [this] {
         Put("a.iff", FurnitureFile({{"Oak Chair", 1, 1, 1, 1}}));
         Put("bad.iff", fixture::TextBytes("not an object file"));
       },
       {"TREE"},
       "2 added, 0 changed, 0 removed, 0 unchanged, 1 rejected\n",
       "vellmora index: rejected TREE/bad.iff (not-an-iff)\n",
       0},
      {"files that cannot be read",
       [this] {
         Put("a.iff", FurnitureFile({{"Oak Chair", 1, 1, 1, 1}}));
         Put("bad.iff", fixture::TextBytes("not an object file"));
         fs::create_symlink("self.iff", Tree() + "/self.iff");
         fs::create_symlink("nowhere", Tree() + "/broken.iff");
       },
       {"TREE"},
       "4 added, 0 changed, 0 removed, 0 unchanged, 3 rejected\n",
       "vellmora index: rejected TREE/bad.iff (not-an-iff)\n"
       "vellmora index: rejected TREE/broken.iff (cannot-open): No such file or directory\n"
       "vellmora index: rejected TREE/self.iff (cannot-open): Too many levels of symbolic links\n",
       1},
      {"a PATH missing",
       [this] {
         Put("a.iff", FurnitureFile({{"Oak Chair", 1, 1, 1, 1}}));
       },
       {"TREE", "TREE/gone"},
       "",
       "vellmora index: TREE/gone: No such file or directory\n",
       2},
      {"no index at --db",
       [this] {
         Put("a.iff", FurnitureFile({{"Oak Chair", 1, 1, 1, 1}}));
         fixture::WriteFile(Db(), fixture::TextBytes("my notes\n"));
       },
       {"TREE"},
       "",
       "vellmora index: DB is not a vellmora index (not an SQLite database)\n",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Tree());
    fs::remove(Db());
    c.make();
    std::vector<std::string> paths;
    for (const std::string& path : c.paths) paths.push_back(Expand(path));
    const CommandResult run = Index(paths, Db());
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, Expand(c.err));
    EXPECT_EQ(run.status, c.status);
    if (c.status == 2) continue;  // the index was not written
    // Afterwards the index lists the files the run rejected, in its words.
    const std::string named = "vellmora index: rejected ";
    std::string rejected;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with(named)) rejected += line.substr(named.size()) + "\n";
    }
    cli::FilesOptions files;
    files.db = Db();
    files.rejected = true;
    const CommandResult listed = RunCommand(files, cli::RunFiles);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, rejected);
  }
}

// `files` lists the index's files, or only the rejected ones, in each
// format: paths as find gives them (in JSON, a name that is not UTF-8 with
// its bytes beside it; in CSV, guarded against formulas), the reason the
// system gave, if any.
TEST_F(IndexCommandsTest, FilesListsWhatTheIndexHoldsOfEachFileInEachFormat) {
  Put("a.iff", FurnitureFile({{"Oak Chair", 1, 1, 1, 1}}));
  Put("b\xE9.iff", fixture::TextBytes("not an object file"));
  Put("=c.iff", fixture::TextBytes("not an object file"));
  fs::create_symlink("nowhere", Tree() + "/d.iff");
  ASSERT_EQ(Index({Tree()}, Db()).status, 1);
  struct Case {
    bool rejected;
    const char* format;
    std::string out;  // TREE for the tree's path
  };
  const Case cases[] = {
      {false, "table",
       "TREE/=c.iff (not-an-iff)\nTREE/a.iff (ok)\nTREE/b\xE9.iff (not-an-iff)\n"
       "TREE/d.iff (cannot-open): No such file or directory\n"},
      {true, "table",
       "TREE/=c.iff (not-an-iff)\nTREE/b\xE9.iff (not-an-iff)\n"
       "TREE/d.iff (cannot-open): No such file or directory\n"},
      {true, "csv",
       "file,status,reason\r\nTREE/=c.iff,not-an-iff,\r\nTREE/b\xEF\xBF\xBD.iff,not-an-iff,\r\n"
       "TREE/d.iff,cannot-open,No such file or directory\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + (c.rejected ? " rejected" : ""));
    cli::FilesOptions files;
    files.db = Db();
    files.rejected = c.rejected;
    files.format = c.format;
    const CommandResult listed = RunCommand(files, cli::RunFiles);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, Expand(c.out));
  }
  cli::FilesOptions files;
  files.db = Db();
  files.rejected = true;
  files.format = "json";
  const CommandResult listed = RunCommand(files, cli::RunFiles);
  ASSERT_EQ(listed.status, 0) << listed.err;
  const nlohmann::json json = nlohmann::json::parse(listed.out);
  ASSERT_EQ(json.size(), 3u) << listed.out;
  const std::string latin1 = Tree() + "/b\xE9.iff";
  const std::string latin1_bytes =
      Base64({reinterpret_cast<const uint8_t*>(latin1.data()), latin1.size()});
  EXPECT_EQ(json[1], nlohmann::json({{"file", Tree() + "/b\uFFFD.iff"},
                                     {"file_bytes", latin1_bytes},
                                     {"status", "not-an-iff"},
                                     {"reason", ""}}));
  EXPECT_EQ(json[2], nlohmann::json({{"file", Tree() + "/d.iff"},
                                     {"status", "cannot-open"},
                                     {"reason", "No such file or directory"}}));
  // An index of no rejected file: an empty list, still JSON.
  fs::remove_all(Tree());
  Put("a.iff", FurnitureFile({{"Oak Chair", 1, 1, 1, 1}}));
  ASSERT_EQ(Index({Tree()}, Db()).status, 0);
  EXPECT_EQ(RunCommand(files, cli::RunFiles).out, "[]\n");
}

// Anything at --db that is not a regular file is refused before it is
// opened: a FIFO held every command for ever, and a device got a journal
// made beside it.
TEST_F(IndexCommandsTest, ADbThatIsNotARegularFileIsRefusedAtOnce) {
  Put("a.iff", FurnitureFile({{"Oak Chair", 1, 1, 1, 1}}));
  struct Kind {
    const char* what;
    std::function<int(const std::string&)> make;  // 0 when made
  };
  const Kind kinds[] = {
      {"a FIFO", [](const std::string& db) { return ::mkfifo(db.c_str(), 0600); }},
      {"a character device",
       [](const std::string& db) { return ::mknod(db.c_str(), S_IFCHR | 0600, makedev(1, 3)); }},
      {"a folder", [](const std::string& db) { return ::mkdir(db.c_str(), 0700); }},
  };
  const std::pair<const char*, std::function<CommandResult()>> commands[] = {
      {"index", [this] { return Index({Tree()}, Db()); }},
      {"index --rebuild", [this] { return Index({Tree()}, Db(), true); }},
      {"find", [this] { return Find(Db(), {"oak"}); }},
  };
  for (const Kind& kind : kinds) {
    for (const auto& [command, make_run] : commands) {
      // Named again: clang 14 lets no lambda capture a structured binding.
      const std::function<CommandResult()>& run = make_run;
      SCOPED_TRACE(std::string(kind.what) + ", " + command);
      fs::remove_all(Db());
      if (kind.make(Db()) != 0) {
        if (errno == EPERM) continue;  // making a device needs root
        ADD_FAILURE() << "cannot make " << kind.what << ": " << std::strerror(errno);
        continue;
      }
      const fs::file_type type = fs::symlink_status(Db()).type();
      CommandResult result;
      WithinDeadline(command, std::chrono::seconds(10), [&] { result = run(); });
      const std::string name = std::string(command).substr(0, std::string(command).find(' '));
      EXPECT_EQ(result.err, "vellmora " + name + ": " + Db() +
                                " is not a vellmora index (not a regular file)\n");
      EXPECT_EQ(result.status, 2);
      EXPECT_EQ(fs::symlink_status(Db()).type(), type) << "replaced";
      for (const char* beside : {"-journal", "-wal", "-shm", "-lock"}) {
        EXPECT_FALSE(fs::exists(Db() + beside)) << beside;
      }
    }
  }
  fs::remove_all(Db());
}

// An index on a disk that cannot be written (mounted read-only, which
// refuses even root) is read by find and duplicates as anywhere else: as
// `index` left it (no log beside it), and as a read left it (an empty log
// and its shared memory beside it).
TEST_F(IndexCommandsTest, AnIndexThatCannotBeWrittenIsRead) {
  Put("a.iff", FurnitureFile({{"Oak Chair", 1, 1, 1, 1}}));
  Put("copy.iff", FurnitureFile({{"Oak Chair", 1, 1, 1, 1}}));
  ASSERT_EQ(Index({Tree()}, Db()).status, 0);
  cli::DuplicatesOptions duplicates;
  duplicates.db = Db();
  const CommandResult found = Find(Db(), {"oak"});
  const CommandResult listed = RunCommand(duplicates, cli::RunDuplicates);
  ASSERT_NE(found.out.find("Oak Chair"), std::string::npos);
  ASSERT_NE(listed.out.find("copy.iff"), std::string::npos);

  for (const bool read_before : {false, true}) {
    SCOPED_TRACE(read_before ? "read before" : "as index left it");
    SmallTmpfs disk(8 << 20);
    if (!disk.mounted()) GTEST_SKIP() << disk.reason();
    // A name with the characters a URI gives meaning to.
    duplicates.db = disk.path() + "/my index #1?%.sqlite";
    ASSERT_EQ(Index({Tree()}, duplicates.db).status, 0);
    if (read_before) Find(duplicates.db, {"oak"});
    ASSERT_EQ(fs::exists(duplicates.db + "-shm"), read_before);
    ASSERT_TRUE(disk.MakeReadOnly());
    const CommandResult found_there = Find(duplicates.db, {"oak"});
    EXPECT_EQ(found_there.err, "");
    EXPECT_EQ(found_there.status, 0);
    EXPECT_EQ(found_there.out, found.out);
    const CommandResult listed_there = RunCommand(duplicates, cli::RunDuplicates);
    EXPECT_EQ(listed_there.err, "");
    EXPECT_EQ(listed_there.status, 0);
    EXPECT_EQ(listed_there.out, listed.out);
  }
}

// A second run while one is updating the index (a new one here, whose
// tables the first made) is told so at once, and leaves the index to the
// first, which ends as if alone.
TEST_F(IndexCommandsTest, ASecondRunWhileOneUpdatesTheIndexIsToldSo) {
  for (int i = 0; i < 3; ++i) {
    Put("f" + std::to_string(i) + ".iff",
        FurnitureFile({{"Thing " + std::to_string(i), 1, 1, 1, static_cast<uint32_t>(i)}}));
  }
  std::promise<void> paused, go;
  std::shared_future<void> going = go.get_future().share();
  bool asked = false;
  const auto stop = [&] {
    if (!std::exchange(asked, true)) {
      paused.set_value();
      going.wait();
    }
    return false;
  };
  index::UpdateOptions options;
  options.pictures = &PlatformPictureLoader();
  index::IndexResult<index::UpdateReport> first = index::IndexFailure{};
  std::thread runner([&] { first = index::UpdateIndex(Db(), {Tree()}, options, {}, stop); });
  paused.get_future().wait();
  const CommandResult second = Index({Tree()}, Db());
  go.set_value();
  runner.join();
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(second.err,
            "vellmora index: another run is updating " + Db() + "; try again when it has ended\n");
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(CountsOf(first), (index::UpdateCounts{3, 0, 0, 0, 0}));
  EXPECT_EQ(Index({Tree()}, Db()).out, "0 added, 0 changed, 0 removed, 3 unchanged, 0 rejected\n");
}

// The default index's folders are made for its owner alone, whatever the
// umask; a cache folder that cannot be written says why.
class DefaultIndexTest : public IndexCommandsTest {
 protected:
  void SetUp() override {
    if (const char* cache = std::getenv("XDG_CACHE_HOME")) cache_before_ = cache;
    Put("a.iff", FurnitureFile({{"Oak Chair", 1, 1, 1, 1}}));
  }
  void TearDown() override {
    if (cache_before_) {
      ::setenv("XDG_CACHE_HOME", cache_before_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CACHE_HOME");
    }
  }
  std::optional<std::string> cache_before_;
};

TEST_F(DefaultIndexTest, ItsFoldersAreMadeForItsOwnerAlone) {
  const std::string cache = folder_.path() + "/home/.cache";
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  const mode_t umask_before = ::umask(0);
  const CommandResult run = Index({Tree()}, "");
  ::umask(umask_before);
  ASSERT_EQ(run.status, 0) << run.err;
  for (const std::string& made : {folder_.path() + "/home", cache, cache + "/vellmora"}) {
    EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all) << made;
  }
  EXPECT_EQ(Find("", {"oak"}).status, 0);
}

TEST_F(DefaultIndexTest, ACacheFolderThatCannotBeWrittenSaysWhy) {
  SmallTmpfs disk(64 * 1024, SmallTmpfs::Access::kReadOnly);
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  ::setenv("XDG_CACHE_HOME", disk.path().c_str(), 1);
  const CommandResult run = Index({Tree()}, "");
  EXPECT_EQ(run.err,
            "vellmora index: cannot create " + disk.path() + "/vellmora: Read-only file system\n");
  EXPECT_EQ(run.status, 2);
}

// With no PATH the index is brought up to date with every PATH it keeps;
// one that is gone leaves with a line that says so; an index that keeps
// none says how to give it some.
TEST_F(IndexCommandsTest, WithNoPathTheKeptPathsAreToppedUp) {
  Put("one/a.iff", FurnitureFile({{"Oak Chair", 1, 1, 1, 1}}));
  Put("two/b.iff", FurnitureFile({{"Pine Table", 2, 1, 1, 2}}));
  ASSERT_EQ(Index({Tree() + "/one"}, Db()).status, 0);
  ASSERT_EQ(Index({Tree() + "/two"}, Db()).status, 0);
  fs::remove_all(Tree() + "/two");
  CommandResult run = Index({}, Db());
  EXPECT_EQ(run.out, "0 added, 0 changed, 1 removed, 1 unchanged, 0 rejected\n");
  EXPECT_EQ(run.err, Expand("vellmora index: TREE/two is gone: its files left the index\n"));
  EXPECT_EQ(run.status, 0);
  fs::remove_all(Tree() + "/one");
  EXPECT_EQ(Index({}, Db()).status, 0);
  run = Index({}, Db());
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(
      run.err,
      "vellmora index: the index knows no folders yet (vellmora index PATH... indexes some)\n");
  EXPECT_EQ(run.status, 2);
}

// `duplicates` shows the other names of a file (a hard link, a symbolic
// link) under it, and its total counts only the copies' bytes as freed.
TEST_F(IndexCommandsTest, DuplicatesShowsNamesOfOneFileUnderItAndFreesOnlyCopies) {
  const fixture::Bytes chair = FurnitureFile({{"Oak Chair", 1, 1, 1, 1}});
  Put("a.iff", chair);
  Put("a-copy.iff", chair);
  fs::create_hard_link(Tree() + "/a.iff", Tree() + "/a-hard.iff");
  fs::create_symlink("a.iff", Tree() + "/a-link.iff");
  ASSERT_EQ(Index({Tree()}, Db()).status, 0);
  cli::DuplicatesOptions options;
  options.db = Db();
  const CommandResult listed = RunCommand(options, cli::RunDuplicates);
  const std::string size = std::to_string(chair.size());
  EXPECT_EQ(listed.out,
            Expand("Files with the same bytes: 1 groups, " + size +
                   " bytes freed by keeping one of each\n"
                   "\n2 copies of " +
                   size +
                   " bytes:\n"
                   "  TREE/a-copy.iff\n"
                   "  TREE/a-hard.iff\n"
                   "    same file: TREE/a-link.iff\n"
                   "    same file: TREE/a.iff\n"
                   "\nObjects in files that differ, with the same name and thumbnail: 0\n"));
  EXPECT_EQ(listed.status, 0) << listed.err;
}

// An output that cannot be written (stdout closed, a full disk) ends the
// run with a line that says so, not in silence.
TEST_F(IndexCommandsTest, AnOutputThatCannotBeWrittenIsSaid) {
  Put("a.iff", FurnitureFile({{"Oak Chair", 1, 1, 1, 1}}));
  cli::IndexOptions options;
  options.pass.paths = {Tree()};
  options.pass.quiet = true;
  options.db = Db();
  std::ostringstream out, err;
  out.setstate(std::ios::badbit);
  EXPECT_EQ(cli::RunIndex(options, out, err), 1);
  EXPECT_EQ(err.str(), "vellmora index: cannot write the output\n");
}

TEST_F(IndexCommandsTest, AFolderThatCannotBeListedIsToldAndTheRunIsIncomplete) {
  if (::geteuid() == 0) GTEST_SKIP() << "root lists every folder";
  Put("a.iff", FurnitureFile({{"Oak Chair", 1, 1, 1, 1}}));
  Put("locked/b.iff", FurnitureFile({{"Pine Table", 2, 1, 1, 2}}));
  fs::permissions(Tree() + "/locked", fs::perms::none);
  const CommandResult run = Index({Tree()}, Db());
  fs::permissions(Tree() + "/locked", fs::perms::owner_all);
  EXPECT_EQ(run.out, "1 added, 0 changed, 0 removed, 0 unchanged, 0 rejected\n");
  EXPECT_EQ(run.err, "vellmora index: cannot list " + Tree() + "/locked: Permission denied\n");
  EXPECT_EQ(run.status, 1);
}

TEST_F(IndexCommandsTest, FindReadsWhileIndexWrites) {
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

TEST_F(IndexCommandsTest, TheCataloguePageOfTheIndexIsThePageOfTheFiles) {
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
