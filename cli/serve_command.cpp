// vellmora serve: the web app over the index, with the index brought up to
// date in the background when PATHs are given. Ends cleanly on Ctrl+C.
#include "cli/serve_command.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>

#include "cli/exit_status.hpp"
#include "cli/index_access.hpp"
#include "cli/index_commands.hpp"
#include "cli/picture_pass.hpp"
#include "index/index_update.hpp"
#include "pictures/platform_loader.hpp"
#include "serve/app_server.hpp"
#include "serve/forwarding_page.hpp"
#include "serve/request_guard.hpp"
#include "serve/token.hpp"
#include "walk/parallel_pass.hpp"

extern char** environ;

namespace vellmora::cli {

namespace {

bool IsLoopback(const std::string& address) {
  in_addr v4{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  return address.empty() || address == "::1" || address == "localhost";
}

// The addresses of this machine's network interfaces other than loopback,
// IPv4 first: the names another machine reaches a server listening on
// every address by.
std::vector<std::string> MachineAddresses() {
  std::vector<std::string> v4, v6;
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return v4;
  for (const ifaddrs* at = interfaces; at != nullptr; at = at->ifa_next) {
    if (at->ifa_addr == nullptr) continue;
    char text[INET6_ADDRSTRLEN] = {};
    const int family = at->ifa_addr->sa_family;
    if (family == AF_INET) {
      const auto* v4_address = reinterpret_cast<const sockaddr_in*>(at->ifa_addr);
      inet_ntop(AF_INET, &v4_address->sin_addr, text, sizeof text);
      if (!IsLoopback(text)) v4.emplace_back(text);
    } else if (family == AF_INET6) {
      const auto* v6_address = reinterpret_cast<const sockaddr_in6*>(at->ifa_addr);
      // A link-local address needs its interface named, which no Host can.
      if (IN6_IS_ADDR_LOOPBACK(&v6_address->sin6_addr) ||
          IN6_IS_ADDR_LINKLOCAL(&v6_address->sin6_addr)) {
        continue;
      }
      inet_ntop(AF_INET6, &v6_address->sin6_addr, text, sizeof text);
      v6.emplace_back(text);
    }
  }
  freeifaddrs(interfaces);
  v4.insert(v4.end(), v6.begin(), v6.end());
  return v4;
}

// The names the server answers to beside the loopback ones and the
// listening address: those the user allows, and when it listens on every
// address, the machine's own addresses after them.
std::vector<std::string> ServedNames(const ServeOptions& options) {
  std::vector<std::string> names = options.allow_hosts;
  if (serve::ListensEverywhere(options.listen)) {
    const std::vector<std::string> own = MachineAddresses();
    names.insert(names.end(), own.begin(), own.end());
  }
  return names;
}

constexpr const char* kOpenByHand = "; open the address above by hand\n";

// Opens the page that forwards to the server's address with xdg-open,
// without a shell and without waiting for the browser: the command lines of
// xdg-open and the browser name the page, not the token. What xdg-open and
// the browsers it tries print ("www-browser: not found", ...) is kept off
// the user's terminal; only its failure is told.
void OpenInBrowser(const serve::ForwardingPage& page, std::ostream& err) {
  const std::string program = "xdg-open";
  const std::string url = page.Url();
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, program.c_str(), &quiet, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (started != 0) {
    err << "vellmora serve: cannot start xdg-open" << kOpenByHand;
    return;
  }
  // xdg-open hands the address to the browser and ends; it is reaped
  // meanwhile, and a failure told.
  std::thread([pid, &err] {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      err << "vellmora serve: xdg-open could not open a browser" << kOpenByHand << std::flush;
    }
  }).detach();
}

// The background index run (index::UpdateIndex), with its progress told to
// the server, ended by Ctrl+C or by a decoder that cannot decode.
std::thread StartIndexRun(const ServeOptions& options, const std::string& db,
                          serve::IndexProgress& progress, const std::atomic<bool>& cancel,
                          std::ostream& err) {
  index::UpdateOptions update;
  update.jobs = walk::DefaultJobs();
  update.pictures = &PlatformPictureLoader();
  progress.running = true;
  return std::thread([options, db, update, &progress, &cancel, &err] {
    std::ostringstream out, messages;
    index::UpdateProgress told = TellingProgress(messages);
    told.step = [&progress](const index::UpdateStep& step) {
      progress.total = step.walked;
      progress.done = step.done;
    };
    const DecoderHealth& decoder = PlatformDecoderHealth();
    const auto stop = [&cancel, &decoder] {
      return cancel.load() || decoder.broken.load(std::memory_order_acquire);
    };
    const index::IndexResult<index::UpdateReport> run =
        index::UpdateIndex(db, options.paths, update, told, stop);
    const bool broken = decoder.broken.load(std::memory_order_acquire);
    if (broken) messages << "vellmora serve: index: " << Printable(decoder.reason) << "\n";
    TellIndexRun(run, out, messages);
    const bool finished = run.ok() && run.value().missing.empty() && !broken;
    progress.last_run_failed = !finished;
    progress.last_run_rejected = finished ? run.value().counts.rejected : 0;
    progress.running = false;
    ++progress.runs_ended;
    if (options.quiet) return;
    // A run that failed has its reason among the messages and no summary.
    err << messages.str();
    if (!out.str().empty()) err << "vellmora serve: index: " << out.str();
    err << std::flush;
  });
}

}  // namespace

int RunServe(const ServeOptions& options, std::ostream& out, std::ostream& err) {
  for (const std::string& path : options.paths) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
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
  opened.db.reset();

  // Ctrl+C and SIGTERM are taken by a thread of their own, which can stop
  // the server (a signal handler could not); every thread started from here
  // inherits the blocked mask.
  // A shell starts a background job with SIGINT ignored, and an ignored
  // signal never reaches sigwait: both are taken back to their default.
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGTERM);
  // Closing the terminal window that shows the server (the desktop's
  // "Browse the collection") hangs it up, which ends it cleanly too; unless
  // it was started to outlive its terminal (nohup), which leaves SIGHUP
  // ignored.
  if (signal(SIGHUP, SIG_IGN) != SIG_IGN) {
    signal(SIGHUP, SIG_DFL);
    sigaddset(&ending, SIGHUP);
  }
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);

  serve::ServerOptions server_options;
  server_options.db = opened.path;
  server_options.listen = options.listen;
  server_options.names = ServedNames(options);
  server_options.port = options.port;
  server_options.token = serve::NewToken();
  serve::IndexProgress progress;
  serve::AppServer server(server_options, &progress);
  std::string error;
  if (!server.Bind(error)) {
    err << "vellmora serve: " << Printable(error) << "\n";
    return ExitStatusFor(Ending::kUsage);
  }
  out << server.Address() << std::endl;
  if (!out) {
    // A server whose address nobody can read serves nobody.
    err << "vellmora serve: cannot write the address to standard output\n";
    return ExitStatusFor(Ending::kWriteFailed);
  }
  if (!options.downloads_folder.empty()) {
    err << "Vellmora Collection: the object files of " << Printable(options.downloads_folder)
        << " at " << server.Address() << "; closing this window stops the server" << std::endl;
  }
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
  std::thread signals([&] {
    int signal = 0;
    sigwait(&ending, &signal);
    cancel = true;
    server.Stop();
  });
  server.Run();
  signals.join();
  if (index_run.joinable()) index_run.join();
  return ExitStatusFor(Ending::kDone);
}

void AddServeCommand(CLI::App& app, std::function<int()>& run) {
  auto* command = app.add_subcommand(
      "serve", "Serve the catalogue of the collection index as a web app on this machine");
  auto options = std::make_shared<ServeOptions>();
  command->add_option("PATH", options->paths,
                      "Object files and folders to bring the index up to date with, in the "
                      "background, while serving");
  AddDbOption(*command, options->db);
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
  AddDownloadsOptions(*command, *options);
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
