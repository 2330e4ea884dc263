#pragma once

// The connections of the web app between requests, held by one thread and
// no worker. cpp-httplib gives a connection a worker for its whole life, so
// clients that connect and send nothing, or trickle their headers, would
// hold every worker while the user's request waits. Here one thread waits on
// all of them at once (epoll on Linux, WSAPoll on Windows) and reads what they send as it comes;
// only a connection whose request head (request line and headers) is all in goes to a worker, and
// goes back here once its answer is written, to wait for the next request.
//
// Bounded as the bytes arrive: a connection whose head passes the bound is
// closed at once; one whose head is not all in within its wait is closed; at
// most `most_connections` are held, and a new one past that closes the one
// that has waited longest for its head.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vellmora::serve {

// A connection's socket, as the system names it (a SOCKET on Windows).
#ifdef _WIN32
using Socket = uintptr_t;
#else
using Socket = int;
#endif

// Closes a connection's socket, both ways.
void CloseSocket(Socket socket);

// A connection and the bytes read from it that no request has taken yet.
struct Connection {
  Socket fd = static_cast<Socket>(-1);
  std::string bytes;
  size_t head_size = 0;  // the first request head's bytes, once all in
};

// The length of the request head at the start of `bytes` (up to and with
// the empty line that ends it), or 0 while it is not all in. Only the end is
// looked for; the library parses the head.
size_t HeadSize(std::string_view bytes);

class RequestIntake {
 public:
  using Clock = std::chrono::steady_clock;
  struct Bounds {
    size_t most_head_bytes = 0;
    Clock::duration head_wait{};   // from the connection's start to its head all in
    Clock::duration keep_alive{};  // after an answer, added to head_wait
    size_t most_connections = 0;   // held here or served
  };
  // `ready` takes each connection whose head is in, on the intake's thread:
  // it must hand it on at once (to a worker), which gives it back with
  // Return or Close.
  RequestIntake(Bounds bounds, std::function<void(Connection)> ready);
  // Stops.
  ~RequestIntake();
  RequestIntake(const RequestIntake&) = delete;
  RequestIntake& operator=(const RequestIntake&) = delete;

  // A connection just accepted; from any thread.
  void Add(Socket fd);
  // A connection whose answer was written, kept for its next request.
  void Return(Connection connection);
  // A connection served and done with.
  void Close(Connection connection);
  // Ends the intake's thread (no connection is handed on after it), closes
  // the connections it holds and every one given to it from now on. Not
  // from `ready`.
  void Stop();

 private:
  struct Held {
    Connection connection;
    Clock::time_point due;
  };
  class Readiness;  // the system's wait on many sockets at once
  void Run();
  void TakeIncoming();
  void Hold(Connection connection, Clock::duration wait);
  void Read(Socket fd);
  void HandOn(Socket fd);
  void Drop(Socket fd);
  // Room for one more connection, closing the held one that has waited
  // longest when all are taken; false when every one is being served.
  bool MakeRoom();
  int ExpireDue();  // the milliseconds to the next deadline, or -1

  const Bounds bounds_;
  const std::function<void(Connection)> ready_;
  // Woken when something waits in incoming_ or stopping_.
  const std::unique_ptr<Readiness> readiness_;
  std::unordered_map<Socket, Held> held_;  // the intake thread's only
  size_t served_ = 0;  // connections handed on and not yet given back (under mutex_)
  std::mutex mutex_;
  std::vector<std::pair<Connection, bool>> incoming_;  // and whether it comes back from an answer
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace vellmora::serve
