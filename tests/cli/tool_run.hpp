#pragma once

// Runs the vellmora tool built with the tests through a POSIX shell.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_folder.hpp"

namespace vellmora::testing {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// `text` as one shell word.
inline std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs `tool args` (args as shell words, already quoted), with its output
// caught in files of `scratch`. `stderr_to` and `stdout_to`, when given, are
// where stderr and stdout go instead (a terminal, /dev/full); the run's `err`
// or `out` is then empty.
inline ToolRun RunTool(const std::string& tool, const std::string& args, const std::string& scratch,
                       const std::string& stderr_to = {}, const std::string& stdout_to = {}) {
  const std::string out = scratch + "/stdout", err = scratch + "/stderr";
  std::filesystem::remove(out);
  const std::string command = Quoted(tool) + " " + args + " >" +
                              Quoted(stdout_to.empty() ? out : stdout_to) + " 2>" +
                              Quoted(stderr_to.empty() ? err : stderr_to);
  ToolRun run;
  std::filesystem::remove(err);
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  return run;
}

// A private copy of the tool in a folder of its own, so that a test sees
// everything that happens in the program's folder; with the picture
// decoder's module, where the tool has one, where the tool finds it (unless
// the test wants a tool whose module is missing).
class PrivateTool {
 public:
  explicit PrivateTool([[maybe_unused]] bool with_decoder_module = true)
      : program_(root_.path()), tool_(program_.path() + "/vellmora") {
    namespace fs = std::filesystem;
    fs::copy_file(VELLMORA_TOOL, tool_);
#ifdef VELLMORA_PICTURE_MODULE
    if (!with_decoder_module) return;
    const fs::path module = VELLMORA_PICTURE_MODULE;
    const fs::path copy = fs::path(root_.path()) / VELLMORA_MODULE_DIR / module.filename();
    fs::create_directories(copy.parent_path());
    fs::copy_file(module, copy);
#endif
  }

  ToolRun Run(const std::string& args, const std::string& stderr_to = {}) const {
    return RunTool(tool_, args, scratch_.path(), stderr_to);
  }

  const TempFolder& program() const {
    return program_;
  }

 private:
  TempFolder root_;
  TempFolder program_;  // in root_
  TempFolder scratch_;
  std::string tool_;
};

}  // namespace vellmora::testing
