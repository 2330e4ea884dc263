#include "serve/request_intake.hpp"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <unordered_set>

namespace vellmora::serve {

namespace {

// Bytes read from one connection at a time: one read per wake of the
// connection, so a fast sender does not keep the others waiting.
constexpr size_t kReadSize = 4096;

// Whether a read that gave nothing is to be tried again at the next wake.
bool ReadAgainLater() {
#ifdef _WIN32
  const int error = WSAGetLastError();
  return error == WSAEWOULDBLOCK || error == WSAEINTR;
#else
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
#endif
}

}  // namespace

#ifdef _WIN32

void CloseSocket(Socket socket) {
  ::shutdown(socket, SD_BOTH);
  ::closesocket(socket);
}

// WSAPoll over the sockets held, and a UDP socket of 127.0.0.1 connected to
// itself as the wake: a byte sent to it ends the wait (Winsock has no
// eventfd, and WSAPoll waits on sockets alone).
class RequestIntake::Readiness {
 public:
  Readiness() {
    WSADATA data{};
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("Winsock cannot start");
    wake_ = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    u_long no_wait = 1;
    if (wake_ == INVALID_SOCKET ||
        ::bind(wake_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(wake_, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        ::connect(wake_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ioctlsocket(wake_, FIONBIO, &no_wait) != 0) {
      if (wake_ != INVALID_SOCKET) closesocket(wake_);
      WSACleanup();
      throw std::runtime_error("the system gives no socket to wake the intake by");
    }
  }
  ~Readiness() {
    closesocket(wake_);
    WSACleanup();
  }
  bool Watch(Socket fd) { return watched_.insert(fd).second; }
  void Unwatch(Socket fd) { watched_.erase(fd); }
  void Wake() {
    const char one = 1;
    ::send(wake_, &one, 1, 0);
  }
  // The watched sockets that have bytes or an end to read, after at most
  // `wait_ms` (-1: until one has or a wake).
  std::vector<Socket> Wait(int wait_ms) {
    std::vector<WSAPOLLFD> polled;
    polled.reserve(watched_.size() + 1);
    polled.push_back({wake_, POLLRDNORM, 0});
    for (const Socket fd : watched_) polled.push_back({fd, POLLRDNORM, 0});
    std::vector<Socket> ready;
    if (WSAPoll(polled.data(), static_cast<ULONG>(polled.size()), wait_ms) <= 0) return ready;
    if (polled[0].revents != 0) {
      char bytes[64];
      while (::recv(wake_, bytes, sizeof bytes, 0) > 0) {
      }
    }
    for (size_t i = 1; i < polled.size(); ++i) {
      if (polled[i].revents != 0) ready.push_back(polled[i].fd);
    }
    return ready;
  }

 private:
  SOCKET wake_ = INVALID_SOCKET;
  std::unordered_set<Socket> watched_;
};

#else

void CloseSocket(Socket socket) {
  ::shutdown(socket, SHUT_RDWR);
  ::close(socket);
}

// epoll over the sockets held, and an eventfd as the wake.
class RequestIntake::Readiness {
 public:
  Readiness()
      : epoll_(epoll_create1(EPOLL_CLOEXEC)), wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (epoll_ < 0 || wake_ < 0) {
      if (epoll_ >= 0) close(epoll_);
      if (wake_ >= 0) close(wake_);
      throw std::runtime_error("the system gives no epoll or eventfd");
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = wake_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
  }
  ~Readiness() {
    close(wake_);
    close(epoll_);
  }
  bool Watch(Socket fd) {
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = fd;
    return epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) == 0;
  }
  void Unwatch(Socket fd) { epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr); }
  void Wake() {
    const uint64_t one = 1;
    (void)!write(wake_, &one, sizeof one);
  }
  // The watched sockets that have bytes or an end to read, after at most
  // `wait_ms` (-1: until one has or a wake).
  std::vector<Socket> Wait(int wait_ms) {
    epoll_event events[64];
    const int count = epoll_wait(epoll_, events, 64, wait_ms);
    std::vector<Socket> ready;
    for (int i = 0; i < count; ++i) {
      const int fd = events[i].data.fd;
      if (fd == wake_) {
        uint64_t value = 0;
        (void)!read(wake_, &value, sizeof value);
      } else {
        ready.push_back(fd);
      }
    }
    return ready;
  }

 private:
  const int epoll_;
  const int wake_;
};

#endif

size_t HeadSize(std::string_view bytes) {
  // cpp-httplib ends the headers at a line that is "\r\n" alone.
  const size_t end = bytes.find("\n\r\n");
  // For "GET / HTTP/1.1\r\n\r\n" the mark is found at 15, and 15 + 3 gives all 18 bytes.
  return end == std::string_view::npos ? 0 : end + 3;
}

RequestIntake::RequestIntake(Bounds bounds, std::function<void(Connection)> ready)
    : bounds_(bounds), ready_(std::move(ready)), readiness_(std::make_unique<Readiness>()) {
  thread_ = std::thread([this] { Run(); });
}

RequestIntake::~RequestIntake() {
  Stop();
}

void RequestIntake::Add(Socket fd) {
  std::lock_guard lock(mutex_);
  if (stopping_) {
    CloseSocket(fd);
    return;
  }
  incoming_.emplace_back(Connection{fd, {}, 0}, false);
  readiness_->Wake();
}

void RequestIntake::Return(Connection connection) {
  std::lock_guard lock(mutex_);
  --served_;
  if (stopping_) {
    CloseSocket(connection.fd);
    return;
  }
  incoming_.emplace_back(std::move(connection), true);
  readiness_->Wake();
}

void RequestIntake::Close(Connection connection) {
  CloseSocket(connection.fd);
  std::lock_guard lock(mutex_);
  --served_;
}

void RequestIntake::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    readiness_->Wake();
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
  int wait_ms = -1;
  while (true) {
    for (const Socket fd : readiness_->Wait(wait_ms)) {
      if (held_.count(fd) != 0) Read(fd);
    }
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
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
  const Socket fd = connection.fd;
  connection.head_size = 0;
  held_[fd] = Held{std::move(connection), Clock::now() + wait};
  // A pipelined request may be all in already.
  if (HeadSize(held_[fd].connection.bytes) != 0) {
    HandOn(fd);
    return;
  }
  if (!readiness_->Watch(fd)) Drop(fd);
}

void RequestIntake::Read(Socket fd) {
  std::string& bytes = held_[fd].connection.bytes;
  const size_t had = bytes.size();
  // One byte past the bound is enough to know the head passed it.
  const size_t room = bounds_.most_head_bytes + 1 - std::min(had, bounds_.most_head_bytes);
  bytes.resize(had + std::min(kReadSize, room));
#ifdef _WIN32
  // WSAPoll said the socket has bytes or an end: the read does not wait.
  const int got = recv(fd, bytes.data() + had, static_cast<int>(bytes.size() - had), 0);
#else
  const ssize_t got = recv(fd, bytes.data() + had, bytes.size() - had, MSG_DONTWAIT);
#endif
  bytes.resize(had + static_cast<size_t>(std::max<decltype(got)>(got, 0)));
  if (got < 0 && ReadAgainLater()) return;
  // The end of the head may straddle the bytes read before.
  const size_t from = had < 2 ? 0 : had - 2;
  const size_t head_end = HeadSize(std::string_view(bytes).substr(from));
  if (head_end != 0 && from + head_end <= bounds_.most_head_bytes) {
    HandOn(fd);
  } else if (got <= 0 || bytes.size() > bounds_.most_head_bytes) {
    // Closed by the client, failed, or past the bound: nothing to answer.
    Drop(fd);
  }
}

void RequestIntake::HandOn(Socket fd) {
  readiness_->Unwatch(fd);
  auto found = held_.find(fd);
  Connection connection = std::move(found->second.connection);
  held_.erase(found);
  connection.head_size = HeadSize(connection.bytes);
  {
    std::lock_guard lock(mutex_);
    ++served_;
  }
  ready_(std::move(connection));
}

void RequestIntake::Drop(Socket fd) {
  readiness_->Unwatch(fd);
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
  std::vector<Socket> due;
  std::optional<Clock::time_point> next;
  for (const auto& [fd, held] : held_) {
    if (held.due <= now) {
      due.push_back(fd);
    } else if (!next || held.due < *next) {
      next = held.due;
    }
  }
  for (const Socket fd : due) Drop(fd);
  if (!next) return -1;
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now);
  return static_cast<int>(wait.count());
}

}  // namespace vellmora::serve
