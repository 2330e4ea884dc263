#pragma once

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <string>

#include "cli/exit_status.hpp"
#include "cli/picture_pass.hpp"

namespace vellmora::cli {

// The subcommands that read object files, callable in-process: each takes its
// options and the streams it writes to, and returns the exit status.
struct ListOptions {
  std::string file;
  bool json = false;
};
int RunList(const ListOptions& options, std::ostream& out, std::ostream& err);

struct ScanOptions {
  PassOptions pass;
  std::string format = "ndjson";
};
int RunScan(const ScanOptions& options, std::ostream& out, std::ostream& err);

// Each command registers its subcommand and sets `run` to what it does when
// chosen; `run` returns the exit status.
void AddListCommand(CLI::App& app, std::function<int()>& run);
void AddScanCommand(CLI::App& app, std::function<int()>& run);
void AddLocateCommand(CLI::App& app, std::function<int()>& run);
void AddReadValueCommand(CLI::App& app, std::function<int()>& run);
void AddThumbsCommand(CLI::App& app, std::function<int()>& run);
void AddCatalogueCommand(CLI::App& app, std::function<int()>& run);

}  // namespace vellmora::cli
