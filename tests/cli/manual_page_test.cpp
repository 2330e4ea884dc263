// The manual page against the tool itself: every option that a command's
// --help lists is in that command's synopsis, and has an entry under OPTIONS
// that names the command. A new option without its page fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/tool_run.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora {
namespace {

// The page's text with groff's escaped hyphens made plain.
std::string ManualPageText() {
  std::ifstream in(std::string(VELLMORA_SOURCE_DIR) + "/cli/vellmora.1");
  std::stringstream text;
  text << in.rdbuf();
  return std::regex_replace(text.str(), std::regex(R"(\\-)"), "-");
}

// The lines of `page` from the line `start` to the next section heading.
std::string Section(const std::string& page, const std::string& start) {
  const size_t from = page.find("\n" + start + "\n");
  if (from == std::string::npos) return {};
  const size_t to = page.find("\n.SH ", from + 1);
  return page.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// `text` cut before each line that begins with `marker`.
std::vector<std::string> Pieces(const std::string& text, const std::string& marker) {
  std::vector<std::string> pieces;
  size_t at = text.find("\n" + marker);
  while (at != std::string::npos) {
    const size_t next = text.find("\n" + marker, at + 1);
    pieces.push_back(
        text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return pieces;
}

bool NamesOption(const std::string& text, const std::string& option) {
  return std::regex_search(text, std::regex(option + "([^a-z-]|$)"));
}

// An OPTIONS entry's tag: the line after its ".TP".
std::string Tag(const std::string& entry) {
  const size_t start = entry.find('\n') + 1;
  return entry.substr(start, entry.find('\n', start) - start);
}

// Whether a bold line of `entry` names `command`: ".BR scan \", \" index :".
bool NamesCommand(const std::string& entry, const std::string& command) {
  return std::regex_search(entry, std::regex("\n\\.BR? ([^\n]*[ \"])?" + command + "([ \"]|\n|$)"));
}

std::set<std::string> OptionsIn(const std::string& help) {
  // The options' column: "  --room TEXT  Only objects ...", "  -h,--help ...".
  std::set<std::string> options;
  const std::regex option(R"(^ +(-[a-z],)?(--[a-z][a-z-]*))");
  std::stringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, option)) options.insert(m[2]);
  }
  options.erase("--help");
  return options;
}

std::vector<std::string> Commands(const std::string& help) {
  std::vector<std::string> commands;
  std::stringstream lines(help.substr(help.find("Subcommands:")));
  std::string line;
  std::getline(lines, line);
  // The list ends at the blank line before the help's examples.
  while (std::getline(lines, line) && !line.empty()) {
    std::smatch m;
    if (std::regex_search(line, m, std::regex(R"(^  ([a-z-]+) )"))) commands.push_back(m[1]);
  }
  return commands;
}

class ManualPage : public ::testing::Test {
 protected:
  std::string Help(const std::string& args) {
    const testing::ToolRun run = testing::RunTool(VELLMORA_TOOL, args + " --help", scratch_.path());
    EXPECT_EQ(run.status, 0) << args;
    return run.out;
  }
  testing::TempFolder scratch_;
  const std::string page_ = ManualPageText();
};

TEST_F(ManualPage, EveryOptionOfEveryCommandIsInItsSynopsisAndUnderOptions) {
  const std::vector<std::string> commands = Commands(Help(""));
  ASSERT_FALSE(commands.empty());
  const std::vector<std::string> synopses = Pieces(Section(page_, ".SH SYNOPSIS"), ".B vellmora");
  const std::vector<std::string> entries = Pieces(Section(page_, ".SH OPTIONS"), ".TP");
  for (const std::string& command : commands) {
    std::string synopsis;
    for (const std::string& s : synopses) {
      if (s.starts_with(".B vellmora " + command + "\n") ||
          s.starts_with(".B vellmora " + command + " ")) {
        synopsis += s;
      }
    }
    EXPECT_FALSE(synopsis.empty()) << command << " has no synopsis";
    for (const std::string& option : OptionsIn(Help(command))) {
      EXPECT_TRUE(NamesOption(synopsis, option))
          << command << " " << option << ": not in the synopsis";
      bool described = false;
      for (const std::string& entry : entries) {
        described = described || (NamesOption(Tag(entry), option) && NamesCommand(entry, command));
      }
      EXPECT_TRUE(described) << command << " " << option
                             << ": no entry under OPTIONS names the command";
    }
  }
}

}  // namespace
}  // namespace vellmora
