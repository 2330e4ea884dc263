#pragma once

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <string>

#include "cli/exit_status.hpp"
#include "cli/picture_pass.hpp"

namespace vellmora::cli {

// The subcommands, callable in-process: each takes its options and the
// streams it writes to, and returns the exit status.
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

// thumbs and catalogue write their outputs into files; `out` stays empty.
struct ThumbsOptions {
  PassOptions pass;
  std::string out;  // the folder to write into, made when missing
  bool all = false;
};
int RunThumbs(const ThumbsOptions& options, std::ostream& out, std::ostream& err);

struct CatalogueOptions {
  PassOptions pass;
  std::string out;  // the page to write
  std::string db;   // the index to write the page from, instead of PATHs
};
int RunCatalogue(const CatalogueOptions& options, std::ostream& out, std::ostream& err);

// The settings lookups, through the platform's registry and profile reads.
struct LocateOptions {
  bool json = false;
};
int RunLocate(const LocateOptions& options, std::ostream& out, std::ostream& err);

struct ReadValueOptions {
  std::string root, key_path, name, type, default_text;
  bool json = false;
};
int RunReadValue(const ReadValueOptions& options, std::ostream& out, std::ostream& err);

// Each command registers its subcommand and sets `run` to what it does when
// chosen; `run` returns the exit status.
void AddListCommand(CLI::App& app, std::function<int()>& run);
void AddScanCommand(CLI::App& app, std::function<int()>& run);
void AddLocateCommand(CLI::App& app, std::function<int()>& run);
void AddReadValueCommand(CLI::App& app, std::function<int()>& run);
void AddThumbsCommand(CLI::App& app, std::function<int()>& run);
void AddCatalogueCommand(CLI::App& app, std::function<int()>& run);

}  // namespace vellmora::cli
