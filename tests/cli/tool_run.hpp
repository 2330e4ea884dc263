#pragma once

// Runs the vellmora tool built with the tests through a POSIX shell.

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_folder.hpp"

namespace vellmora::testing {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `tool args` (args as shell words, already quoted), with its output
// caught in files of `scratch`.
inline ToolRun RunTool(const std::string& tool, const std::string& args,
                       const std::string& scratch) {
  const std::string out = scratch + "/stdout", err = scratch + "/stderr";
  const std::string command = "'" + tool + "' " + args + " >'" + out + "' 2>'" + err + "'";
  ToolRun run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  return run;
}

}  // namespace vellmora::testing
