// The Windows server's end by its console: Ctrl+C, and the console window
// closed (after which the system ends the process as soon as the handler
// returns, so the handler returns only once the server has ended).
#include <gtest/gtest.h>
#include <winsock2.h>
// after winsock2.h
#include <windows.h>

#include <chrono>
#include <future>
#include <sstream>
#include <thread>

#include "cli/serve_command.hpp"
#include "cli/serve_system.hpp"
#include "tests/cli/index_commands_fixture.hpp"
#include "tests/serve/server_fixture.hpp"
#include "tests/serve/test_sockets.hpp"

namespace vellmora::testing {
namespace {

using namespace std::chrono_literals;

// A port of 127.0.0.1 that no socket holds just now: one the system gave
// a socket that is closed again.
int FreePort() {
  const Socket fd = SocketsStarted() ? socket(AF_INET, SOCK_STREAM, 0) : kNoSocket;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  const bool named = Valid(fd) &&
                     bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
  if (Valid(fd)) Close(fd);
  return named ? ntohs(address.sin_port) : 0;
}

// Whether a server answers connections on 127.0.0.1:`port`.
bool Listening(int port) {
  const Socket fd = Connect(port);
  if (!Valid(fd)) return false;
  Close(fd);
  return true;
}

TEST(ConsoleEnding, EachEventEndsTheServerCleanlyAndAClosedWindowWaitsForIt) {
  TempFolder folder;
  const std::string tree = folder.path() + "/tree";
  WriteCollection(tree);
  const std::string db = folder.path() + "/index.sqlite";
  ASSERT_EQ(Index({tree}, db).status, 0);  // a rejected file is no object file
  struct Case {
    const char* label;
    DWORD event;
    bool waits;  // the handler returns once the server has ended
  };
  const Case cases[] = {
      {"Ctrl+C", CTRL_C_EVENT, false},
      {"Ctrl+Break", CTRL_BREAK_EVENT, false},
      {"the console window closed", CTRL_CLOSE_EVENT, true},
      {"the system shutting down", CTRL_SHUTDOWN_EVENT, true},
  };
  for (const Case& c : cases) {
    cli::ServeOptions options;
    options.db = db;
    options.listen = "127.0.0.1";
    options.port = FreePort();
    options.quiet = true;
    ASSERT_NE(options.port, 0) << c.label;
    std::ostringstream out, err;
    std::future<int> served =
        std::async(std::launch::async, [&] { return cli::RunServe(options, out, err); });
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!Listening(options.port) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(Listening(options.port)) << c.label << ": " << err.str();
    EXPECT_TRUE(cli::ServeConsoleControl(c.event)) << c.label;
    if (c.waits) {
      EXPECT_FALSE(Listening(options.port))
          << c.label << ": still served when the handler returned";
    }
    ASSERT_EQ(served.wait_for(10s), std::future_status::ready) << c.label;
    EXPECT_EQ(served.get(), 0) << c.label << ": " << err.str();
  }
}

}  // namespace
}  // namespace vellmora::testing
