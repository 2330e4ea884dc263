// `vellmora serve` as a user starts it: an address nobody can read ends it
// at once, and --open keeps the desktop opener's own noise off the terminal,
// telling only its failure.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "tests/cli/index_commands_fixture.hpp"
#include "tests/cli/tool_run.hpp"

namespace vellmora::testing {
namespace {

class ServeCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(tree_);
    ASSERT_TRUE(fixture::WriteFile(tree_ + "/chair.iff", FurnitureFile({{"Oak Chair", 120}})));
    ASSERT_EQ(Index({tree_}, db_).status, 0);
  }

  // A stand-in for xdg-open that prints what openers print, and ends with
  // `status`.
  void FakeOpener(int status) {
    const std::string path = bin_.path() + "/xdg-open";
    std::ofstream(path) << "#!/bin/sh\necho 'www-browser: not found' >&2\necho 'noise'\nexit "
                        << status << "\n";
    ::chmod(path.c_str(), 0755);
  }

  // The server started with --open and ended by Ctrl+C after two seconds.
  ToolRun ServeAndOpen() {
    return RunTool("/usr/bin/env",
                   "PATH=" + Quoted(bin_.path()) + ":\"$PATH\" XDG_RUNTIME_DIR=" +
                       Quoted(scratch_.path()) + " timeout --preserve-status -s INT 2 " +
                       Quoted(VELLMORA_TOOL) + " serve --db " + Quoted(db_) + " --open",
                   scratch_.path());
  }

  TempFolder folder_, bin_, scratch_;
  const std::string tree_ = folder_.path() + "/tree";
  const std::string db_ = folder_.path() + "/index.sqlite";
};

TEST_F(ServeCommand, AnAddressThatCannotBeWrittenEndsTheServer) {
  // Bounded: a server that went on serving would never end by itself.
  const ToolRun run =
      RunTool("/usr/bin/timeout", "10 " + Quoted(VELLMORA_TOOL) + " serve --db " + Quoted(db_),
              scratch_.path(), {}, "/dev/full");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vellmora serve: cannot write the address to standard output\n");
}

TEST_F(ServeCommand, TheOpenersNoiseStaysOffTheTerminalAndOnlyItsFailureIsTold) {
  FakeOpener(0);
  const ToolRun opened = ServeAndOpen();
  EXPECT_EQ(opened.status, 0) << opened.err;
  EXPECT_EQ(opened.err, "");
  EXPECT_EQ(opened.out.rfind("http://127.", 0), 0u) << opened.out;

  FakeOpener(4);
  const ToolRun failed = ServeAndOpen();
  EXPECT_EQ(failed.status, 0) << failed.err;
  EXPECT_EQ(failed.err,
            "vellmora serve: xdg-open could not open a browser; open the address above by hand\n");
}

}  // namespace
}  // namespace vellmora::testing
