// The README's first session, kept true: its ```console blocks run in order,
// in a fresh home folder holding the downloads folder of downloads_folder.cpp,
// and every command must print what the README shows under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/readme/console_examples.hpp"
#include "tests/readme/downloads_folder.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora::testing {
namespace {

// The home folder that the README's outputs show.
constexpr const char* kShownHome = "/home/sam";

std::vector<ConsoleExample> ReadmeExamples() {
  return ConsoleExamples(ReadAll(VELLMORA_SOURCE_DIR "/README.md"));
}

std::vector<std::string> SessionMismatches(const std::vector<ConsoleExample>& examples) {
  TempFolder home;
  EXPECT_TRUE(WriteDownloadsFolder(home.path() + "/Downloads"));
  const std::string tool_folder = std::filesystem::path(VELLMORA_TOOL).parent_path().string();
  return Mismatches(examples, tool_folder, home.path(), kShownHome);
}

// A README whose blocks lost their "console" mark would leave nothing to
// check: the session must show the commands a collector starts with.
TEST(ReadmeSession, ShowsTheCommandsOfAFirstSession) {
  std::string commands;
  for (const ConsoleExample& example : ReadmeExamples()) commands += example.command + "\n";
  for (const char* command : {"vellmora index ", "vellmora find ", "vellmora duplicates",
                              "vellmora list ", "vellmora scan ", "vellmora thumbs "}) {
    EXPECT_NE(commands.find(command), std::string::npos) << command << "in:\n" << commands;
  }
}

TEST(ReadmeSession, EveryOutputIsTheOneTheToolPrints) {
  for (const std::string& mismatch : SessionMismatches(ReadmeExamples())) ADD_FAILURE() << mismatch;
}

// An output changed in the README, or a command whose output changed, is
// named with its line; the examples before and after it still match.
TEST(ReadmeSession, AChangedOutputIsNamed) {
  std::vector<ConsoleExample> examples = ReadmeExamples();
  ASSERT_FALSE(examples.empty());
  auto changed = std::find_if(examples.begin(), examples.end(),
                              [](const ConsoleExample& e) { return !e.output.empty(); });
  ASSERT_NE(changed, examples.end());
  changed->output.insert(0, "a line the tool does not print\n");
  const std::vector<std::string> mismatches = SessionMismatches(examples);
  ASSERT_EQ(mismatches.size(), 1u);
  EXPECT_EQ(mismatches[0].rfind("README.md:" + std::to_string(changed->line) + ": $ ", 0), 0u)
      << mismatches[0];
}

// Blocks of other kinds are not run; an output keeps its blank lines; a
// command may print nothing.
TEST(ConsoleExamples, TakesCommandsAndOutputsOfConsoleBlocksOnly) {
  const std::string markdown =
      "Text\n"
      "```sh\n"
      "$ not run\n"
      "```\n"
      "```console\n"
      "$ first\n"
      "$ second\n"
      "one\n"
      "\n"
      "two\n"
      "```\n"
      "$ outside\n";
  const std::vector<ConsoleExample> examples = ConsoleExamples(markdown);
  ASSERT_EQ(examples.size(), 2u);
  EXPECT_EQ(examples[0].line, 6);
  EXPECT_EQ(examples[0].command, "first");
  EXPECT_EQ(examples[0].output, "");
  EXPECT_EQ(examples[1].line, 7);
  EXPECT_EQ(examples[1].command, "second");
  EXPECT_EQ(examples[1].output, "one\n\ntwo\n");
}

}  // namespace
}  // namespace vellmora::testing
