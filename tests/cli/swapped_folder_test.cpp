// The commands that read every file under their PATHs, with a folder swapped
// for a link to a folder outside the PATHs after the walk listed it and
// before its file is read: the file is not read through the link. The swap
// is made at the first thing the command does after its walk: `scan`
// writing its CSV header, an index run telling its first step.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands.hpp"
#include "fixtures/fixture_builder.hpp"
#include "index/index_update.hpp"
#include "tests/cli/index_commands_fixture.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora {
namespace {

namespace fs = std::filesystem;

// tree/sub/chair.iff holds an object "Inside Chair"; outside/chair.iff, of
// the same name, "Secret Lamp".
struct Tree {
  testing::TempFolder folder;
  std::string tree = folder.path() + "/tree";
  std::string sub = tree + "/sub";
  std::string outside = folder.path() + "/outside";

  Tree() {
    fs::create_directories(sub);
    fs::create_directories(outside);
    folder.Write("tree/sub/chair.iff",
                 fixture::ObjectFile({{"Inside Chair", 1, 10, 1, 1, 1}}, {}, {}));
    folder.Write("outside/chair.iff",
                 fixture::ObjectFile({{"Secret Lamp", 1, 10, 1, 1, 1}}, {}, {}));
  }
  // Puts a link to `outside` where `sub` was, the folder moved aside.
  void Swap() const {
    fs::rename(sub, folder.path() + "/kept");
    fs::create_symlink(outside, sub);
  }
};

// Keeps what is written, calling `first` before the first byte.
class HookedBuffer : public std::stringbuf {
 public:
  explicit HookedBuffer(std::function<void()> first) : first_(std::move(first)) {}

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (first_) std::exchange(first_, nullptr)();
    return std::stringbuf::xsputn(s, n);
  }
  int_type overflow(int_type c) override {
    if (first_) std::exchange(first_, nullptr)();
    return std::stringbuf::overflow(c);
  }

 private:
  std::function<void()> first_;
};

std::string ScanSwappingAfterTheWalk(const Tree& t) {
  cli::ScanOptions options;
  options.pass.paths = {t.tree};
  options.pass.jobs = 1;
  options.pass.quiet = true;
  options.format = "csv";
  HookedBuffer buffer([&t] { t.Swap(); });
  std::ostream out(&buffer);
  std::ostringstream err;
  cli::RunScan(options, out, err);
  return buffer.str();
}

std::string IndexSwappingAfterTheWalk(const Tree& t) {
  const std::string db = t.folder.path() + "/index.db";
  index::UpdateProgress progress;
  bool swapped = false;
  progress.step = [&](const index::UpdateStep&) {
    if (!std::exchange(swapped, true)) t.Swap();
  };
  index::UpdateOptions options;
  const auto run = index::UpdateIndex(db, {t.tree}, options, progress);
  EXPECT_TRUE(run.ok());
  return testing::Find(db, {}).out + testing::Find(db, {"secret"}).out;
}

TEST(SwappedFolder, AFolderSwappedForALinkAfterTheWalkIsNotReadThrough) {
  struct Case {
    const char* command;
    std::function<std::string(const Tree&)> run;  // what the run tells of what it read
  };
  const std::vector<Case> cases = {{"scan", ScanSwappingAfterTheWalk},
                                   {"index", IndexSwappingAfterTheWalk}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const Tree t;
    const std::string told = c.run(t);
    EXPECT_EQ(told.find("Secret Lamp"), std::string::npos) << told;
    EXPECT_EQ(told.find("Inside Chair"), std::string::npos) << told;
  }
}

}  // namespace
}  // namespace vellmora
