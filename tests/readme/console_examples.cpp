/*
 * Takes the shell examples out of a markdown text, runs them and reports those that print
 * something other than the text shows. ConsoleExamples yields them in document order, and
 * Mismatches runs them in the order given in one home folder, so an example sees the files that
 * earlier ones left there. Only standard output decides; the exit status and stderr just go into
 * the report.
 */
#include "tests/readme/console_examples.hpp"

#include <cstdlib>
#include <sstream>

#include "tests/cli/tool_run.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora::testing {

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search goes on after the inserted text, so a `to` that contains `from` is not replaced
  // again. `from` must not be empty.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Runs `command` with `sh` in `home`, its output caught in files of `scratch`.
ToolRun Run(const std::string& command, const std::string& home, const std::string& scratch) {
  const std::string out = scratch + "/stdout", err = scratch + "/stderr";
  // The redirections apply to the inner sh, so they catch the output of a pipeline or a list of
  // commands as a whole.
  const std::string line = "cd " + Quoted(home) + " && sh -c " + Quoted(command) + " >" +
                           Quoted(out) + " 2>" + Quoted(err) + " </dev/null";
  const int raw = std::system(line.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(out), ReadAll(err)};
}

}  // namespace

std::vector<ConsoleExample> ConsoleExamples(const std::string& markdown) {
  std::vector<ConsoleExample> examples;
  std::istringstream lines(markdown);
  std::string line;
  bool in_console = false, in_other_block = false;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (line.rfind("```", 0) == 0) {
      if (in_console || in_other_block) {
        in_console = in_other_block = false;
      } else {
        in_console = line == "```console";
        in_other_block = !in_console;
      }
    } else if (in_console && line.rfind("$ ", 0) == 0) {
      examples.push_back({number, line.substr(2), ""});
    } else if (in_console && !examples.empty()) {
      examples.back().output += line + "\n";
    }
  }
  return examples;
}

std::vector<std::string> Mismatches(const std::vector<ConsoleExample>& examples,
                                    const std::string& tool_folder, const std::string& home,
                                    const std::string& shown_home) {
  // Copied into a string because setenv may invalidate what getenv returned. PATH is set back to
  // this copy at the end; HOME and LC_ALL keep their new values.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  setenv("PATH", (tool_folder + ":" + path).c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  setenv("LC_ALL", "C", 1);
  unsetenv("XDG_CACHE_HOME");
  TempFolder scratch;
  std::vector<std::string> mismatches;
  for (const ConsoleExample& example : examples) {
    ToolRun printed = Run(example.command, home, scratch.path());
    ReplaceAll(printed.out, "\r\n", "\n");
    ReplaceAll(printed.out, home, shown_home);
    if (printed.out == example.output) continue;
    mismatches.push_back("README.md:" + std::to_string(example.line) + ": $ " + example.command +
                         "\nprinted (status " + std::to_string(printed.status) + "):\n" +
                         printed.out + "stderr:\n" + printed.err + "the README shows:\n" +
                         example.output);
  }
  setenv("PATH", path.c_str(), 1);
  return mismatches;
}

}  // namespace vellmora::testing
