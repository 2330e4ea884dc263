// vellmora serve: the web app over the index, with the index brought up to
// date in the background when PATHs are given. Ends cleanly on Ctrl+C (and
// SIGTERM; on Windows when its console window is closed).
#include "cli/serve_command.hpp"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
// after winsock2.h
#include <iphlpapi.h>
#include <objbase.h>
#include <shellapi.h>
#include <windows.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "base/path_text.hpp"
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

#ifndef _WIN32
extern char** environ;
#endif

namespace vellmora::cli {

namespace {

bool IsLoopback(const std::string& address) {
  in_addr v4{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  return address.empty() || address == "::1" || address == "localhost";
}

// Adds `address` to the machine's addresses another machine reaches it by:
// not loopback, and no IPv6 link-local address, which needs its interface
// named, which no Host can.
void AddMachineAddress(const sockaddr* address, std::vector<std::string>& v4,
                       std::vector<std::string>& v6) {
  if (address == nullptr) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (address->sa_family == AF_INET) {
    const auto* v4_address = reinterpret_cast<const sockaddr_in*>(address);
    inet_ntop(AF_INET, &v4_address->sin_addr, text, sizeof text);
    if (!IsLoopback(text)) v4.emplace_back(text);
  } else if (address->sa_family == AF_INET6) {
    const auto* v6_address = reinterpret_cast<const sockaddr_in6*>(address);
    if (IN6_IS_ADDR_LOOPBACK(&v6_address->sin6_addr) ||
        IN6_IS_ADDR_LINKLOCAL(&v6_address->sin6_addr)) {
      return;
    }
    inet_ntop(AF_INET6, &v6_address->sin6_addr, text, sizeof text);
    v6.emplace_back(text);
  }
}

// The addresses of this machine's network interfaces other than loopback,
// IPv4 first: the names another machine reaches a server listening on
// every address by.
std::vector<std::string> MachineAddresses() {
  std::vector<std::string> v4, v6;
#ifdef _WIN32
  ULONG size = 16 * 1024;
  std::vector<unsigned char> adapters;
  ULONG result = ERROR_BUFFER_OVERFLOW;
  for (int tries = 0; tries < 3 && result == ERROR_BUFFER_OVERFLOW; ++tries) {
    adapters.resize(size);
    result = GetAdaptersAddresses(
        AF_UNSPEC, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
        nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(adapters.data()), &size);
  }
  if (result != NO_ERROR) return v4;
  for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(adapters.data());
       adapter != nullptr; adapter = adapter->Next) {
    if (adapter->OperStatus != IfOperStatusUp) continue;
    for (auto* at = adapter->FirstUnicastAddress; at != nullptr; at = at->Next) {
      AddMachineAddress(at->Address.lpSockaddr, v4, v6);
    }
  }
#else
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return v4;
  for (const ifaddrs* at = interfaces; at != nullptr; at = at->ifa_next) {
    AddMachineAddress(at->ifa_addr, v4, v6);
  }
  freeifaddrs(interfaces);
#endif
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

// Writes `text` on `err` whole, at once: the browser's opener and the
// background index run tell their ends from threads of their own, as they
// come, and a line written in pieces could be cut by the other's.
void Tell(std::ostream& err, const std::string& text) {
  static std::mutex writing;
  const std::lock_guard<std::mutex> lock(writing);
  err << text << std::flush;
}

#ifdef _WIN32

// Opens the page that forwards to the server's address in the user's
// default browser (the program that opens .html files), on a thread of its
// own as the shell may take its time: the browser's command line names the
// page, not the token.
void OpenInBrowser(const serve::ForwardingPage& page, std::ostream& err) {
  std::thread([path = PathFromText(page.path()).wstring(), &err] {
    // The shell's handlers of a file type may be COM objects.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const auto opened = reinterpret_cast<intptr_t>(
        ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (SUCCEEDED(com)) CoUninitialize();
    // ShellExecuteW's success is a value above 32.
    if (opened <= 32) {
      Tell(err, std::string("vellmora serve: no browser opened the page") + kOpenByHand);
    }
  }).detach();
}

#else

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
    Tell(err, std::string("vellmora serve: cannot start xdg-open") + kOpenByHand);
    return;
  }
  // xdg-open hands the address to the browser and ends; it is reaped
  // meanwhile, and a failure told.
  std::thread([pid, &err] {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      Tell(err, std::string("vellmora serve: xdg-open could not open a browser") + kOpenByHand);
    }
  }).detach();
}

#endif

// What ends the server from outside: Ctrl+C, SIGTERM and a hang-up on Linux; on
// Windows the console's events (Ctrl+C, Ctrl+Break, its window closed, the
// user logging off, the system shutting down). Made before the threads of
// the server start, so that none of them takes an ending meant for the
// whole server.
class ServerEnding {
 public:
  ServerEnding();
  // Tells a console handler that waits (see ServeConsoleControl) that the
  // server has ended.
  ~ServerEnding();
  ServerEnding(const ServerEnding&) = delete;
  ServerEnding& operator=(const ServerEnding&) = delete;
  // Returns once an ending has come.
  void Wait();

 private:
#ifndef _WIN32
  sigset_t signals_{};
#endif
};

#ifdef _WIN32

// The events of the console handler: one asks the server to end, the other
// says it has ended. Made once; a process runs one server from its console.
HANDLE EndAsked() {
  static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

HANDLE Ended() {
  static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

ServerEnding::ServerEnding() {
  ResetEvent(EndAsked());
  ResetEvent(Ended());
  SetConsoleCtrlHandler(ServeConsoleControl, TRUE);
}

ServerEnding::~ServerEnding() {
  SetEvent(Ended());
  SetConsoleCtrlHandler(ServeConsoleControl, FALSE);
}

void ServerEnding::Wait() {
  WaitForSingleObject(EndAsked(), INFINITE);
}

#else

ServerEnding::ServerEnding() {
  // Ctrl+C and SIGTERM are taken by a thread of their own, which can stop
  // the server (a signal handler could not); every thread started from here
  // inherits the blocked mask.
  // A shell starts a background job with SIGINT ignored, and an ignored
  // signal never reaches sigwait: both are taken back to their default.
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGINT);
  sigaddset(&signals_, SIGTERM);
  // Closing the terminal window that shows the server (the desktop's
  // "Browse the collection") hangs it up, which ends it cleanly too; unless
  // it was started to outlive its terminal (nohup), which leaves SIGHUP
  // ignored.
  if (signal(SIGHUP, SIG_IGN) != SIG_IGN) {
    signal(SIGHUP, SIG_DFL);
    sigaddset(&signals_, SIGHUP);
  }
  pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
}

ServerEnding::~ServerEnding() = default;

void ServerEnding::Wait() {
  int signal = 0;
  sigwait(&signals_, &signal);
}

#endif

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
    if (!out.str().empty()) messages << "vellmora serve: index: " << out.str();
    Tell(err, messages.str());
  });
}

}  // namespace

#ifdef _WIN32

int __stdcall ServeConsoleControl(unsigned long event) {
  SetEvent(EndAsked());
  // After these the system ends the process as soon as the handler
  // returns (at most 5 s after the event): the server is let end first,
  // its page removed and the index run stopped between two files.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    constexpr DWORD kLongestEnd = 4000;  // ms
    WaitForSingleObject(Ended(), kLongestEnd);
  }
  return TRUE;
}

#endif

int RunServe(const ServeOptions& options, std::ostream& out, std::ostream& err) {
  for (const std::string& path : options.paths) {
    std::error_code error;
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
  opened.db.reset();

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
    // The address is the line just printed, on stdout.
    err << "Vellmora Collection: the object files of " << Printable(options.downloads_folder)
        << " at the address above; closing this window stops the server" << std::endl;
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
    ending.Wait();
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
