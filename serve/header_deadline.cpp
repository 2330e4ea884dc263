#include "serve/header_deadline.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
namespace vellmora::serve {

namespace {

using SocketId = HeaderDeadline::SocketId;

std::optional<SocketId> SocketIdOf(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) return std::nullopt;
  return SocketId{status.st_dev, status.st_ino};
}

int LocalPort(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  }
  if (address.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  }
  return -1;
}

// The id of the socket `fd` when it is a connection taken in on `port` (not
// the listening socket itself, whose port is the same) that none of `known`
// is. Only looks: nothing here changes or closes what `fd` names.
std::optional<SocketId> NewConnectionId(int fd, int port, const std::vector<SocketId>& known) {
  const std::optional<SocketId> id = SocketIdOf(fd);
  if (!id || std::find(known.begin(), known.end(), *id) != known.end()) return std::nullopt;
  int listening = 0;
  socklen_t size = sizeof listening;
  if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || listening) {
    return std::nullopt;
  }
  sockaddr_storage local{};
  socklen_t length = sizeof local;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) return std::nullopt;
  return LocalPort(local) == port ? id : std::nullopt;
}

}  // namespace

// The watch of one connection, held by its job: the watch ends with the job
// (or with the job unrun, when the queue drops it).
class HeaderDeadline::Ticket {
 public:
  Ticket(HeaderDeadline& owner, Entry entry) : owner_(owner), entry_(entry) {}
  ~Ticket() { owner_.Forget(entry_); }
  Ticket(const Ticket&) = delete;
  Ticket& operator=(const Ticket&) = delete;

  // The worker's handlers find the watch of the connection they serve here.
  static inline thread_local Ticket* current = nullptr;

  HeaderDeadline& owner_;
  const Entry entry_;
};

HeaderDeadline::HeaderDeadline(Clock::duration headers, Clock::duration keep_alive)
    : headers_(headers), keep_alive_(keep_alive), thread_([this] { Run(); }) {}

HeaderDeadline::~HeaderDeadline() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

std::function<void()> HeaderDeadline::Watch(std::function<void()> job, int port) {
  const auto found = NewConnection(port);
  if (!found) return job;
  // The number found stays the new connection's until its job closes it,
  // and the job is not queued yet. The duplicate is ours until the job
  // ends: no other socket can take its number meanwhile, so the watch never
  // shuts down a socket that is not this connection's.
  const int fd = fcntl(found->first, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return job;
  const std::optional<SocketId> id = SocketIdOf(fd);
  if (id != found->second) {  // not expected: the same socket, checked all the same
    close(fd);
    return job;
  }
  std::unique_lock lock(mutex_);
  const Entry entry = watched_.insert(watched_.end(), Watched{fd, *id, std::nullopt});
  lock.unlock();
  auto ticket = std::make_shared<Ticket>(*this, entry);
  return [ticket = std::move(ticket), job = std::move(job)]() mutable {
    ticket->owner_.Arm(ticket->entry_, ticket->owner_.headers_);
    Ticket::current = ticket.get();
    job();
    Ticket::current = nullptr;
    ticket.reset();
  };
}

// The number and id of the one socket taken in on `port` that is not
// watched yet: the connection just accepted, as the accepting thread calls
// Watch before it accepts again, and every connection it accepted before is
// watched until its job has closed it. None when there is not exactly one.
std::optional<std::pair<int, HeaderDeadline::SocketId>> HeaderDeadline::NewConnection(
    int port) const {
  std::vector<SocketId> known;
  {
    std::lock_guard lock(mutex_);
    known = WatchedIds();
  }
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return std::nullopt;
  std::optional<std::pair<int, SocketId>> found;
  int count = 0;
  while (const dirent* item = readdir(folder)) {
    if (item->d_name[0] < '0' || item->d_name[0] > '9') continue;
    const int fd = std::atoi(item->d_name);
    if (fd == dirfd(folder)) continue;
    const std::optional<SocketId> id = NewConnectionId(fd, port, known);
    if (!id) continue;
    found.emplace(fd, *id);
    ++count;
  }
  closedir(folder);
  return count == 1 ? found : std::nullopt;
}

std::vector<HeaderDeadline::SocketId> HeaderDeadline::WatchedIds() const {
  std::vector<SocketId> ids;
  for (const Watched& w : watched_) ids.push_back(w.id);
  return ids;
}

void HeaderDeadline::HeadersIn() {
  Ticket* ticket = Ticket::current;
  if (ticket == nullptr || &ticket->owner_ != this) return;
  std::lock_guard lock(mutex_);
  ticket->entry_->due.reset();
}

void HeaderDeadline::ResponseSent() {
  Ticket* ticket = Ticket::current;
  if (ticket == nullptr || &ticket->owner_ != this) return;
  Arm(ticket->entry_, keep_alive_ + headers_);
}

void HeaderDeadline::Arm(Entry entry, Clock::duration allowed) {
  const Clock::time_point due = Clock::now() + allowed;
  std::lock_guard lock(mutex_);
  if (entry->cut) return;
  entry->due = due;
  if (!next_check_ || due < *next_check_) wake_.notify_one();
}

void HeaderDeadline::Forget(Entry entry) {
  std::lock_guard lock(mutex_);
  close(entry->fd);
  watched_.erase(entry);
}

void HeaderDeadline::Run() {
  std::unique_lock lock(mutex_);
  while (!ending_) {
    const Clock::time_point now = Clock::now();
    next_check_.reset();
    for (Watched& w : watched_) {
      if (!w.due) continue;
      if (*w.due <= now) {
        // The worker's wait for the client's bytes ends at once; the library
        // then closes the connection as it does one the client closed.
        ::shutdown(w.fd, SHUT_RDWR);
        w.due.reset();
        w.cut = true;
      } else if (!next_check_ || *w.due < *next_check_) {
        next_check_ = w.due;
      }
    }
    if (next_check_) {
      wake_.wait_until(lock, *next_check_);
    } else {
      wake_.wait(lock);
    }
  }
}

}  // namespace vellmora::serve
