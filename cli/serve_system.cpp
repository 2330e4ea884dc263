#include "cli/serve_system.hpp"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h, which windows.h must not come before.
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
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <mutex>
#include <ostream>
#include <thread>

#include "base/path_text.hpp"
#include "serve/forwarding_page.hpp"

#ifndef _WIN32
extern char** environ;
#endif

namespace vellmora::cli {

namespace {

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

constexpr const char* kOpenByHand = "; open the address above by hand\n";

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

#endif

}  // namespace

bool IsLoopback(const std::string& address) {
  in_addr v4{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  return address.empty() || address == "::1" || address == "localhost";
}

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

#ifdef _WIN32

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

}  // namespace vellmora::cli
