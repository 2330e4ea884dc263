#pragma once

// The console examples of a Markdown text: each ```console block holds
// commands, each on a line starting with "$ ", and under each command the
// lines it prints. Run in order, they are a session.

#include <string>
#include <vector>

namespace vellmora::testing {

struct ConsoleExample {
  int line = 0;         // the command's line in the text, from 1
  std::string command;  // the line without its "$ "
  std::string output;   // the lines shown under it, each ending in '\n'
};

std::vector<ConsoleExample> ConsoleExamples(const std::string& markdown);

// Runs the examples in order with `sh`, in the folder `home`, which is also
// HOME, with the tool's folder first on PATH, and compares what each prints
// on stdout with its output. A command's printed text is compared with CR LF
// read as LF and with `home` read as `shown_home`, so that the examples can
// show a user's paths. Gives one message for each example that differs.
std::vector<std::string> Mismatches(const std::vector<ConsoleExample>& examples,
                                    const std::string& tool_folder, const std::string& home,
                                    const std::string& shown_home);

}  // namespace vellmora::testing
