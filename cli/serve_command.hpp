#pragma once

// vellmora serve [PATH...] [--db FILE] [--port N] [--listen ADDRESS]
// [--allow-host NAME]... [--open] [--quiet]: the catalogue as a local web app over the collection
// index (cpp-httplib).

#include <CLI/CLI.hpp>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace vellmora::cli {

struct ServeOptions {
  std::vector<std::string> paths;  // brought up to date in the background
  std::string db;                  // empty: the default index
  int port = 0;                    // 0: a free port
  std::string listen;              // empty: a loopback address of the server's own
  // Other names of this machine that other machines reach it by (the Host
  // their browsers send).
  std::vector<std::string> allow_hosts;
  bool open = false;  // open the address in the desktop's browser
  bool quiet = false;
  // Serve the game's downloads folder, or the folder the user chose
  // (cli/downloads_folder.hpp), instead of PATHs; `choose_downloads` asks
  // for the folder even when one is known.
  bool downloads = false;
  bool choose_downloads = false;
  // The folder served for --downloads, named in the line that tells the
  // console's reader what the window is.
  std::string downloads_folder;
};

// Serves until SIGINT or SIGTERM (on Windows, one of the console's events:
// see ServeConsoleControl in cli/serve_system.hpp); prints the address to open on `out`.
int RunServe(const ServeOptions& options, std::ostream& out, std::ostream& err);

// RunServe over the folder that `downloads` names, asked for on `err` and
// read from `in` when it has to be (cli/serve_downloads.cpp).
int RunServeDownloads(ServeOptions options, std::istream& in, std::ostream& out, std::ostream& err);

void AddServeCommand(CLI::App& app, std::function<int()>& run);

// serve's --downloads and --choose-downloads, which take the place of PATHs.
void AddDownloadsOptions(CLI::App& serve, ServeOptions& options);

}  // namespace vellmora::cli
