#pragma once

// A deadline on each request's headers. cpp-httplib gives a connection a
// worker for its whole life and bounds only each read, so a client that
// sends a byte now and then holds a worker for as long as it likes. Here a
// watch thread shuts down any connection whose request headers are not all
// in within `headers` of the worker taking it, or on a kept-alive connection
// within the keep-alive wait plus `headers` of the previous response; the
// worker's read then ends and the library closes the connection.
//
// The library does not say which socket a job serves, so the connection is
// found when the accepting thread hands its job over, right after accept:
// it is the one socket taken in on the server's port that is not watched
// yet. The watch keeps a duplicate of that socket, so the number it shuts
// down names that connection until the job has ended, whatever numbers the
// library closes and the system hands out again meanwhile.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace vellmora::serve {

class HeaderDeadline {
 public:
  using Clock = std::chrono::steady_clock;
  // A socket's device and inode. Two live sockets share them only if the
  // system's inode counter wrapped around; the new connection then goes
  // unwatched (it looks watched already), and no other is shut down.
  using SocketId = std::pair<dev_t, ino_t>;

  // `keep_alive` is the server's wait for a kept-alive connection's next
  // request, which counts in the time allowed after a response.
  HeaderDeadline(Clock::duration headers, Clock::duration keep_alive);
  ~HeaderDeadline();
  HeaderDeadline(const HeaderDeadline&) = delete;
  HeaderDeadline& operator=(const HeaderDeadline&) = delete;

  // On the accepting thread, right after a connection to `port` was accepted
  // and before the next: `job` (which serves that connection) made to watch
  // it. The job is returned as it is when the connection cannot be told
  // apart from the others.
  std::function<void()> Watch(std::function<void()> job, int port);

  // On a worker, inside a watched job: the request's headers are all in
  // (nothing to wait for until its response is written).
  void HeadersIn();
  // On a worker, inside a watched job: a response was written; the wait for
  // the next request on the connection begins.
  void ResponseSent();

 private:
  struct Watched {
    int fd;  // our duplicate of the connection's socket
    SocketId id;
    std::optional<Clock::time_point> due;  // none while a request is answered
    bool cut = false;
  };
  using Entry = std::list<Watched>::iterator;
  class Ticket;

  std::vector<SocketId> WatchedIds() const;  // with mutex_ held
  std::optional<std::pair<int, SocketId>> NewConnection(int port) const;
  void Arm(Entry entry, Clock::duration allowed);
  void Forget(Entry entry);
  void Run();

  const Clock::duration headers_;
  const Clock::duration keep_alive_;
  std::list<Watched> watched_;
  std::optional<Clock::time_point> next_check_;  // the watch thread's, if it waits for one
  bool ending_ = false;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
};

}  // namespace vellmora::serve
