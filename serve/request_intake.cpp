/*
 * Runs the loop that collects request heads from many sockets on one thread. Add and Return only
 * queue a connection in incoming_ and wake the loop through the eventfd; the loop moves it into
 * held_, reads until its head is complete and passes it to ready_. The worker then owes exactly
 * one Return or Close, which keeps served_ right. mutex_ guards incoming_, served_ and stopping_,
 * while held_ needs no lock because Stop touches it only after joining the thread.
 */
#include "serve/request_intake.hpp"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <stdexcept>

namespace vellmora::serve {

namespace {

// Bytes read from one connection at a time: one read per wake of the
// connection, so a fast sender does not keep the others waiting.
constexpr size_t kReadSize = 4096;

void CloseSocket(int fd) {
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

}  // namespace

size_t HeadSize(std::string_view bytes) {
  // cpp-httplib ends the headers at a line that is "\r\n" alone.
  const size_t end = bytes.find("\n\r\n");
  // For "GET / HTTP/1.1\r\n\r\n" the mark is found at 15, and 15 + 3 gives all 18 bytes.
  return end == std::string_view::npos ? 0 : end + 3;
}

RequestIntake::RequestIntake(Bounds bounds, std::function<void(Connection)> ready)
    : bounds_(bounds),
      ready_(std::move(ready)),
      epoll_(epoll_create1(EPOLL_CLOEXEC)),
      wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (epoll_ < 0 || wake_ < 0) throw std::runtime_error("the system gives no epoll or eventfd");
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = wake_;
  epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
  thread_ = std::thread([this] { Run(); });
}

RequestIntake::~RequestIntake() {
  Stop();
  close(wake_);
  close(epoll_);
}

void RequestIntake::Add(int fd) {
  std::lock_guard lock(mutex_);
  if (stopping_) {
    CloseSocket(fd);
    return;
  }
  incoming_.emplace_back(Connection{fd, {}, 0}, false);
  const uint64_t one = 1;
  (void)!write(wake_, &one, sizeof one);
}

// Bytes still in the connection are read as the start of the next request, so the caller must have
// removed those of the answered one.
void RequestIntake::Return(Connection connection) {
  std::lock_guard lock(mutex_);
  --served_;
  if (stopping_) {
    CloseSocket(connection.fd);
    return;
  }
  incoming_.emplace_back(std::move(connection), true);
  const uint64_t one = 1;
  (void)!write(wake_, &one, sizeof one);
}

void RequestIntake::Close(Connection connection) {
  CloseSocket(connection.fd);
  std::lock_guard lock(mutex_);
  --served_;
}

void RequestIntake::Stop() {
  {
    // The lock ends with this block, before the join: Run takes it to see stopping_, and holding
    // it would leave both threads waiting.
    std::lock_guard lock(mutex_);
    stopping_ = true;
    const uint64_t one = 1;
    (void)!write(wake_, &one, sizeof one);
  }
  if (!thread_.joinable()) return;
  thread_.join();
  // The thread has ended: what it held, and what waited for it, is ours.
  for (auto& [fd, held] : held_) CloseSocket(fd);
  held_.clear();
  std::lock_guard lock(mutex_);
  for (auto& [connection, answered] : incoming_) CloseSocket(connection.fd);
  incoming_.clear();
}

void RequestIntake::Run() {
  std::vector<epoll_event> events(64);
  int wait_ms = -1;
  while (true) {
    const int count = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), wait_ms);
    for (int i = 0; i < count; ++i) {
      const int fd = events[static_cast<size_t>(i)].data.fd;
      if (fd == wake_) {
        // The read sets the eventfd's count back to zero; otherwise epoll_wait would report it
        // again at once.
        uint64_t value = 0;
        (void)!read(wake_, &value, sizeof value);
      } else if (held_.count(fd) != 0) {
        Read(fd);
      }
    }
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    // New connections come in after the batch of events is done, so one that got a closed socket's
    // number is not met by an old event.
    TakeIncoming();
    wait_ms = ExpireDue();
  }
}

void RequestIntake::TakeIncoming() {
  std::vector<std::pair<Connection, bool>> taken;
  {
    std::lock_guard lock(mutex_);
    // Swapped out so that the lock is free during the loop below: Hold may reach HandOn, which
    // takes the same mutex.
    taken.swap(incoming_);
  }
  for (auto& [connection, answered] : taken) {
    if (answered) {
      Hold(std::move(connection), bounds_.keep_alive + bounds_.head_wait);
      continue;
    }
    if (MakeRoom()) {
      Hold(std::move(connection), bounds_.head_wait);
    } else {
      CloseSocket(connection.fd);
    }
  }
}

void RequestIntake::Hold(Connection connection, Clock::duration wait) {
  const int fd = connection.fd;
  connection.head_size = 0;
  // The deadline is set once here and Read does not move it, so a client that trickles bytes gains
  // no time.
  held_[fd] = Held{std::move(connection), Clock::now() + wait};
  // A pipelined request may be all in already.
  if (HeadSize(held_[fd].connection.bytes) != 0) {
    HandOn(fd);
    return;
  }
  epoll_event event{};
  event.events = EPOLLIN | EPOLLRDHUP;
  event.data.fd = fd;
  if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) Drop(fd);
}

void RequestIntake::Read(int fd) {
  std::string& bytes = held_[fd].connection.bytes;
  const size_t had = bytes.size();
  // One byte past the bound is enough to know the head passed it.
  const size_t room = bounds_.most_head_bytes + 1 - std::min(had, bounds_.most_head_bytes);
  // With a bound of 8192 and 8190 bytes held, room is 3. The min above keeps the subtraction from
  // wrapping when pipelined bytes already pass the bound.
  bytes.resize(had + std::min(kReadSize, room));
  const ssize_t got = recv(fd, bytes.data() + had, bytes.size() - had, MSG_DONTWAIT);
  bytes.resize(had + static_cast<size_t>(std::max<ssize_t>(got, 0)));
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  // The end of the head may straddle the bytes read before.
  const size_t from = had < 2 ? 0 : had - 2;
  // The mark is three bytes long, so at most two of them came earlier. The size found counts from
  // there: with 100 bytes held before, from is 98, and 40 means a head of 138.
  const size_t head_end = HeadSize(std::string_view(bytes).substr(from));
  if (head_end != 0 && from + head_end <= bounds_.most_head_bytes) {
    HandOn(fd);
  } else if (got <= 0 || bytes.size() > bounds_.most_head_bytes) {
    // Closed by the client, failed, or past the bound: nothing to answer.
    Drop(fd);
  }
}

void RequestIntake::HandOn(int fd) {
  epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
  auto found = held_.find(fd);
  Connection connection = std::move(found->second.connection);
  held_.erase(found);
  connection.head_size = HeadSize(connection.bytes);
  {
    std::lock_guard lock(mutex_);
    // Counted before ready_ is called, since a worker may give the connection back before ready_
    // returns and served_ would wrap below zero.
    ++served_;
  }
  ready_(std::move(connection));
}

void RequestIntake::Drop(int fd) {
  epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
  held_.erase(fd);
  CloseSocket(fd);
}

bool RequestIntake::MakeRoom() {
  size_t served = 0;
  {
    std::lock_guard lock(mutex_);
    served = served_;
  }
  if (held_.size() + served < bounds_.most_connections) return true;
  if (held_.empty()) return false;
  // The nearest deadline decides. With room for 100, 60 held and 40 served, one held connection
  // goes and the new one takes its place.
  const auto oldest =
      std::min_element(held_.begin(), held_.end(),
                       [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
  Drop(oldest->first);
  return true;
}

int RequestIntake::ExpireDue() {
  const Clock::time_point now = Clock::now();
  std::vector<int> due;
  std::optional<Clock::time_point> next;
  for (const auto& [fd, held] : held_) {
    if (held.due <= now) {
      due.push_back(fd);
    } else if (!next || held.due < *next) {
      next = held.due;
    }
  }
  // Dropped in a second pass because Drop erases from held_, which the loop above is walking.
  for (const int fd : due) Drop(fd);
  if (!next) return -1;
  // Rounded up: 0.4 ms left becomes 1, where 0 would make the loop spin until the deadline.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now);
  return static_cast<int>(wait.count());
}

}  // namespace vellmora::serve
