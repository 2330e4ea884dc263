/*
 * Runs index commands as plain function calls and hands back exit status, stdout and stderr as one
 * CommandResult. Index and Find fill in the options and pass them to RunCommand, which tests can
 * also call directly for other commands.
 */
#pragma once

// The commands over the index (`index`, `find`, `duplicates`) run in-process,
// over the index tests' object files.

#include <sstream>
#include <string>
#include <vector>

#include "cli/index_commands.hpp"
#include "tests/index/index_fixture.hpp"

namespace vellmora::testing {

struct CommandResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Run is any callable that takes the options and two output streams and returns the exit status.
template <class Options, class Run>
CommandResult RunCommand(const Options& options, Run run) {
  std::ostringstream out, err;
  CommandResult result;
  result.status = run(options, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

inline CommandResult Index(const std::vector<std::string>& paths, const std::string& db,
                           bool rebuild = false) {
  cli::IndexOptions options;
  options.pass.paths = paths;
  // Quiet, so that tests can compare stderr as a whole.
  options.pass.quiet = true;
  options.pass.jobs = 2;
  options.db = db;
  options.rebuild = rebuild;
  return RunCommand(options, cli::RunIndex);
}

inline CommandResult Find(const std::string& db, std::vector<std::string> words,
                          const std::string& format = "ndjson", const std::string& sort = "file") {
  cli::FindOptions options;
  options.db = db;
  options.words = std::move(words);
  options.format = format;
  options.sort = sort;
  return RunCommand(options, cli::RunFind);
}

}  // namespace vellmora::testing
