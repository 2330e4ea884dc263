/*
 * Presents one connection to cpp-httplib as a stream whose input is the request head already held
 * in the connection's buffer, while its output goes straight to the socket. Reads advance an
 * offset through that head and touch no socket; DropHead then cuts the head off, so that the bytes
 * behind it move to the front.
 */
#include "serve/connection_stream.hpp"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#endif

#include <algorithm>
#include <cstring>

namespace vellmora::serve {

namespace {

// A family other than IPv4 or IPv6 gives an empty `ip` and leaves `port` as it was.
void IpAndPort(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  ip = text;
}

}  // namespace

ConnectionStream::ConnectionStream(Connection& connection, std::chrono::milliseconds write_wait)
    : connection_(connection), write_wait_(write_wait) {}

bool ConnectionStream::is_readable() const {
  return read_ < connection_.head_size;
}

bool ConnectionStream::is_writable() const {
  const int wait_ms = static_cast<int>(write_wait_.count());
#ifdef _WIN32
  WSAPOLLFD ready{connection_.fd, POLLWRNORM, 0};
  const bool room = WSAPoll(&ready, 1, wait_ms) == 1;
#else
  pollfd ready{connection_.fd, POLLOUT, 0};
  const bool room = poll(&ready, 1, wait_ms) == 1;
#endif
  // poll also counts a socket that has only an error or hangup to report, so a result of 1 alone
  // does not mean room.
  return room && (ready.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
  // `read_` never passes the head's size, so the subtraction cannot wrap; at the head's end the
  // count is 0, which reads as end of stream.
  const size_t count = std::min(size, connection_.head_size - read_);
  std::memcpy(ptr, connection_.bytes.data() + read_, count);
  read_ += count;
  return static_cast<ssize_t>(count);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
#ifdef _WIN32
  // Winsock raises no signal for a closed connection, and no call of it is
  // cut short by one.
  return send(connection_.fd, ptr, static_cast<int>(std::min<size_t>(size, INT32_MAX)), 0);
#else
  while (true) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE,
    // which would by default end the process.
    const ssize_t sent = send(connection_.fd, ptr, size, MSG_NOSIGNAL);
    if (sent >= 0 || errno != EINTR) return sent;
  }
#endif
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  if (getpeername(connection_.fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    IpAndPort(address, ip, port);
  }
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  if (getsockname(connection_.fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    IpAndPort(address, ip, port);
  }
}

socket_t ConnectionStream::socket() const {
  return connection_.fd;
}

void ConnectionStream::DropHead() {
  // Needs the old `head_size`, so it comes before the reset: with 300 bytes held and a head of
  // 120, the last 180 stay.
  connection_.bytes.erase(0, connection_.head_size);
  connection_.head_size = 0;
  read_ = 0;
}

}  // namespace vellmora::serve
