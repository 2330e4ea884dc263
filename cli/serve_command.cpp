// vellmora serve: the web app over the index, with the index brought up to
// date in the background when PATHs are given. Ends cleanly on Ctrl+C (and
// SIGTERM; on Windows when its console window is closed).
#include "cli/serve_command.hpp"

#include <atomic>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>

#include "base/path_text.hpp"
#include "cli/exit_status.hpp"
#include "cli/index_access.hpp"
#include "cli/index_commands.hpp"
#include "cli/picture_pass.hpp"
#include "cli/serve_system.hpp"
#include "index/index_update.hpp"
#include "pictures/platform_loader.hpp"
#include "serve/app_server.hpp"
#include "serve/forwarding_page.hpp"
#include "serve/request_guard.hpp"
#include "serve/token.hpp"
#include "walk/parallel_pass.hpp"

namespace vellmora::cli {

namespace {

// The names the server answers to beside the loopback ones and the
// listening address: those the user allows, and when it listens on every
// address, the machine's own addresses after them.
std::vector<std::string> ServedNames(const ServeOptions& options) {
  // The user's names come first and duplicates are kept: two allowed names and three machine
  // addresses give five entries. The machine's addresses are read once, at start, so one gained
  // later is not in the list.
  std::vector<std::string> names = options.allow_hosts;
  if (serve::ListensEverywhere(options.listen)) {
    const std::vector<std::string> own = MachineAddresses();
    names.insert(names.end(), own.begin(), own.end());
  }
  return names;
}

// The background index run (index::UpdateIndex), with its progress told to
// the server, ended by Ctrl+C or by a decoder that cannot decode.
std::thread StartIndexRun(const ServeOptions& options, const std::string& db,
                          serve::IndexProgress& progress, const std::atomic<bool>& cancel,
                          std::ostream& err) {
  index::UpdateOptions update;
  update.jobs = walk::DefaultJobs();
  update.pictures = &PlatformPictureLoader();
  // Set before the thread exists, so a request answered before the thread gets going already sees
  // a run under way.
  progress.running = true;
  // The options, the index path and the update settings are copied into the thread; progress,
  // cancel and err are held by reference, so they must outlive it. RunServe joins the thread
  // before these locals go.
  return std::thread([options, db, update, &progress, &cancel, &err] {
    std::ostringstream out, messages;
    index::UpdateProgress told = TellingProgress(messages);
    told.step = [&progress](const index::UpdateStep& step) {
      progress.total = step.walked;
      progress.done = step.done;
    };
    const DecoderHealth& decoder = PlatformDecoderHealth();
    // Two reasons to stop early: the server is ending, or the decoder has broken, after which
    // further files would be indexed without their pictures being decoded.
    const auto stop = [&cancel, &decoder] {
      return cancel.load() || decoder.broken.load(std::memory_order_acquire);
    };
    const index::IndexResult<index::UpdateReport> run =
        index::UpdateIndex(db, options.paths, update, told, stop);
    // Read again after the run, since the decoder may break after the last time stop was asked.
    // The acquire load comes before decoder.reason is read, and this one value decides both the
    // message and the outcome.
    const bool broken = decoder.broken.load(std::memory_order_acquire);
    if (broken) messages << "vellmora serve: index: " << Printable(decoder.reason) << "\n";
    TellIndexRun(run, out, messages);
    // A PATH gone missing since RunServe checked it makes the run count as failed, even when the
    // update itself returned ok. Rejected files do not: a run that rejects 3 files has failed
    // false and rejected 3.
    const bool finished = run.ok() && run.value().missing.empty() && !broken;
    progress.last_run_failed = !finished;
    // The report may be read here because finished implies run.ok(); a failed run shows 0
    // rejected. Both results are stored before running is cleared and the run is counted.
    progress.last_run_rejected = finished ? run.value().counts.rejected : 0;
    progress.running = false;
    ++progress.runs_ended;
    if (options.quiet) return;
    // A run that failed has its reason among the messages and no summary.
    if (!out.str().empty()) messages << "vellmora serve: index: " << out.str();
    Tell(err, messages.str());
  });
}

}  // namespace

// Checks the arguments, opens the index, binds, and only then starts threads, so each early return
// leaves none to join. Afterwards the calling thread serves, one thread waits for the ending, and
// another may update the index.
int RunServe(const ServeOptions& options, std::ostream& out, std::ostream& err) {
  for (const std::string& path : options.paths) {
    std::error_code error;
    // With an error_code the check does not throw; a path whose status cannot be read counts as
    // missing. This and the name check come before the index is opened, so a mistyped argument
    // creates no index.
    if (!std::filesystem::exists(PathFromText(path), error)) {
      err << "vellmora serve: " << Printable(path) << ": No such file or directory\n";
      return ExitStatusFor(Ending::kMissingInput);
    }
  }
  for (const std::string& name : options.allow_hosts) {
    if (!serve::IsHostName(name)) {
      err << "vellmora serve: --allow-host " << Printable(name)
          << " is no host name or address (without a port)\n";
      return ExitStatusFor(Ending::kUsage);
    }
  }
  // With PATHs the index may be made now; without, it must be there.
  OpenedIndex opened =
      OpenIndexFor("serve", options.db,
                   options.paths.empty() ? index::OpenMode::kRead : index::OpenMode::kWrite, err);
  if (!opened.db) return opened.status;
  // Opening only proved that the index is usable; the server and the index run are each given its
  // path instead of this handle.
  opened.db.reset();

  // Declared before the server and the page, so destroyed after them: on Windows its destructor
  // releases the waiting console handler, which must not happen before the page is removed.
  ServerEnding ending;

  serve::ServerOptions server_options;
  server_options.db = opened.path;
  server_options.listen = options.listen;
  server_options.names = ServedNames(options);
  server_options.port = options.port;
  server_options.token = serve::NewToken();
  serve::IndexProgress progress;
  serve::AppServer server(server_options, &progress);
  std::string error;
  // Must precede the use of Address(): with port 0 the port is known only once bound.
  if (!server.Bind(error)) {
    err << "vellmora serve: " << Printable(error) << "\n";
    return ExitStatusFor(Ending::kUsage);
  }
  out << server.Address() << std::endl;
  // std::endl has flushed the line, so a closed or full output shows here.
  if (!out) {
    // A server whose address nobody can read serves nobody.
    err << "vellmora serve: cannot write the address to standard output\n";
    return ExitStatusFor(Ending::kWriteFailed);
  }
  if (!options.downloads_folder.empty()) {
    // The address is the line just printed, on stdout.
    err << "Vellmora Collection: the object files of " << Printable(options.downloads_folder)
        << " at the address above; closing this window stops the server" << std::endl;
  }
  // An empty listen address counts as loopback, so the default prints no warning.
  if (!IsLoopback(options.listen)) {
    err << "vellmora serve: listening on " << Printable(options.listen)
        << ": the collection is reachable from other machines (with the token), by the "
           "names it answers to: "
        << (serve::ListensEverywhere(options.listen) ? "the machine's addresses" : "this address")
        << " and those of --allow-host\n";
  }
  std::unique_ptr<serve::ForwardingPage> page;  // removed when the server ends
  if (options.open) {
    page = serve::ForwardingPage::Write(server.Address(), error);
    if (page) {
      OpenInBrowser(*page, err);
    } else {
      err << "vellmora serve: cannot write the page to open (" << Printable(error)
          << "); open the address above by hand\n";
    }
  }

  std::atomic<bool> cancel{false};
  std::thread index_run;
  if (!options.paths.empty())
    index_run = StartIndexRun(options, opened.path, progress, cancel, err);
  // On an ending, cancel stops the index run and Stop() makes Run() below return; the joins then
  // wait for both threads.
  std::thread signals([&] {
    ending.Wait();
    cancel = true;
    server.Stop();
  });
  server.Run();
  signals.join();
  if (index_run.joinable()) index_run.join();
  // A failed index run does not change the exit status; it is told through progress and err.
  return ExitStatusFor(Ending::kDone);
}

void AddServeCommand(CLI::App& app, std::function<int()>& run) {
  auto* command = app.add_subcommand(
      "serve", "Serve the catalogue of the collection index as a web app on this machine");
  // Shared with the callbacks, which run after this function has returned.
  auto options = std::make_shared<ServeOptions>();
  command->add_option("PATH", options->paths,
                      "Object files and folders to bring the index up to date with, in the "
                      "background, while serving");
  AddDbOption(*command, options->db);
  // The range refuses an explicit 0, so 0 can only mean that no port was given.
  command->add_option("--port", options->port, "The port (default: a free one)")
      ->check(CLI::Range(1, 65535));
  command->add_option("--listen", options->listen,
                      "The address to listen on (default: a random one of 127.0.0.0/8, this "
                      "machine only, that no other local server shares with its cookie)");
  command
      ->add_option("--allow-host", options->allow_hosts,
                   "A name of this machine, or an address, that other machines reach the "
                   "server by (the Host their browsers send; no port); repeatable. The "
                   "server answers only to 127.0.0.1, localhost, the --listen address (with "
                   "0.0.0.0 or ::, the machine's addresses) and these")
      ->type_name("NAME");
  command->add_flag("--open", options->open, "Open the address in the desktop's browser");
  command->add_flag("--quiet", options->quiet, "Nothing on stderr but errors");
  // Has to follow the PATH option, which it looks up by name to exclude.
  AddDownloadsOptions(*command, *options);
  // Parsing only stores the work in run; the caller starts it afterwards.
  command->callback([&run, options] {
    run = [options] {
      if (options->downloads || options->choose_downloads) {
        return RunServeDownloads(*options, std::cin, std::cout, std::cerr);
      }
      return RunServe(*options, std::cout, std::cerr);
    };
  });
}

}  // namespace vellmora::cli
