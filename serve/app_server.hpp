#pragma once

// The web app's HTTP server (cpp-httplib, with worker threads of its own):
// the app's page and its JSON API over the index, and the thumbnails by
// their hash. Read-only, for the holder of the token alone, bounded in what
// a request may hold and in how many connections it serves at once.

#include <memory>
#include <string>
#include <vector>

#include "serve/index_progress.hpp"

namespace vellmora::serve {

struct ServerOptions {
  std::string db;  // the index's path
  // The address to listen on; empty: a random one of 127.0.0.0/8, the
  // server's own (127.0.0.1 where none of those can be bound).
  std::string listen;
  // Other names of this machine whose Host headers are answered; when
  // listening on every address, the first names the address to open.
  std::vector<std::string> names;
  int port = 0;  // 0: a free port
  std::string token;
  size_t threads = 8;  // worker threads
  // Connections held at once, waiting for a request or being answered: a
  // new one past them closes the one that has waited longest for its
  // request.
  size_t max_connections = 512;
  int read_timeout_seconds = 5;  // the longest wait for room to write an answer
  // The longest a request's head may take to come in, from the connection's
  // start (after an answer on a kept-alive connection: the keep-alive wait
  // and then this); the connection is closed past it.
  int header_timeout_seconds = 3;
  // The longest a request's statements on the index may run; past it the
  // answer is a 503.
  int query_seconds = 10;
};

class AppServer {
 public:
  // `progress` is the background index run's, or null when there is none.
  AppServer(ServerOptions options, const IndexProgress* progress);
  ~AppServer();
  AppServer(const AppServer&) = delete;
  AppServer& operator=(const AppServer&) = delete;

  // Binds the listening socket; false with the reason when it cannot.
  bool Bind(std::string& error);
  int port() const;
  // The address listened on.
  const std::string& listen() const;
  // The address to open: http://HOST:PORT/?token=...
  std::string Address() const;
  // Serves until Stop(); call after Bind().
  void Run();
  // Ends Run() (from any thread; not from a signal handler).
  void Stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace vellmora::serve
