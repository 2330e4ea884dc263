#pragma once

// What `vellmora serve` asks of the system, in each system's terms: whether
// an address is this machine's loopback, the machine's own addresses, the
// desktop's browser opened on the page `--open` writes, and the endings that
// come from outside (signals on Linux, the console's events on Windows).

#include <iosfwd>
#include <string>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#endif

namespace vellmora::serve {
class ForwardingPage;
}

namespace vellmora::cli {

// Whether `address` (as --listen takes it) is this machine alone.
bool IsLoopback(const std::string& address);

// The addresses of this machine's network interfaces other than loopback,
// IPv4 first: the names another machine reaches a server listening on
// every address by.
std::vector<std::string> MachineAddresses();

// Writes `text` on `err` whole, at once: the browser's opener and the
// background index run tell their ends from threads of their own, as they
// come, and a line written in pieces could be cut by the other's.
void Tell(std::ostream& err, const std::string& text);

// Opens `page` in the desktop's browser without waiting for it; tells on
// `err` when no browser could be started.
void OpenInBrowser(const serve::ForwardingPage& page, std::ostream& err);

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
// The console's control handler while the server serves (a PHANDLER_ROUTINE):
// every event asks the server to end, as Ctrl+C does. For the console
// window closed, a logoff and a shutdown, after which the system ends the
// process once the handler returns, it returns only when the server has
// ended (or 4 s have passed). Returns TRUE: the event is handled.
int __stdcall ServeConsoleControl(unsigned long event);
#endif

}  // namespace vellmora::cli
