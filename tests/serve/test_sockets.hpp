#pragma once

// Plain TCP sockets for the tests that write requests byte by byte, in each
// system's terms (Winsock on Windows): connect, send, wait, read, close.

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <cstdint>
#include <string>
#include <utility>

#include "serve/request_intake.hpp"

namespace vellmora::testing {

using serve::Socket;
inline const Socket kNoSocket = static_cast<Socket>(-1);

inline bool Valid(Socket socket) {
  return socket != kNoSocket;
}

inline void Close(Socket socket) {
#ifdef _WIN32
  closesocket(socket);
#else
  close(socket);
#endif
}

// Whether the system's sockets can be used (Winsock started, once).
inline bool SocketsStarted() {
#ifdef _WIN32
  static const bool started = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
#else
  return true;
#endif
}

// A TCP connection to 127.0.0.1:`port`, or kNoSocket.
inline Socket Connect(int port) {
  if (!SocketsStarted()) return kNoSocket;
  const Socket fd = socket(AF_INET, SOCK_STREAM, 0);
  if (!Valid(fd)) return kNoSocket;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    Close(fd);
    return kNoSocket;
  }
  return fd;
}

// The two ends of a new connection: a socket pair on Linux, a connection
// over 127.0.0.1 on Windows (which has no socket pairs).
inline std::pair<Socket, Socket> SocketPair() {
#ifdef _WIN32
  if (!SocketsStarted()) return {kNoSocket, kNoSocket};
  const Socket listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  if (!Valid(listener) ||
      bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
      listen(listener, 1) != 0) {
    if (Valid(listener)) Close(listener);
    return {kNoSocket, kNoSocket};
  }
  const Socket client = Connect(ntohs(address.sin_port));
  const Socket server = Valid(client) ? accept(listener, nullptr, nullptr) : kNoSocket;
  Close(listener);
  if (!Valid(server) && Valid(client)) Close(client);
  return {Valid(server) ? client : kNoSocket, server};
#else
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return {kNoSocket, kNoSocket};
  return {ends[0], ends[1]};
#endif
}

// Whether `fd` can be read (or has ended) within `wait_ms`; with
// `for_writing`, whether it has room to write.
inline bool WaitFor(Socket fd, int wait_ms, bool for_writing = false) {
#ifdef _WIN32
  WSAPOLLFD ready{fd, static_cast<SHORT>(for_writing ? POLLWRNORM : POLLRDNORM), 0};
  return WSAPoll(&ready, 1, wait_ms) == 1;
#else
  pollfd ready{fd, static_cast<short>(for_writing ? POLLOUT : POLLIN), 0};
  return poll(&ready, 1, wait_ms) == 1;
#endif
}

// Sends what the system takes of `bytes` at once: the count, or -1 when the
// connection failed (0 when it had no room, with `no_wait`).
inline long Send(Socket fd, const std::string& bytes, bool no_wait = false) {
#ifdef _WIN32
  u_long mode = no_wait ? 1 : 0;
  ioctlsocket(fd, FIONBIO, &mode);
  const int sent = send(fd, bytes.data(), static_cast<int>(bytes.size()), 0);
  const bool full = sent < 0 && WSAGetLastError() == WSAEWOULDBLOCK;
  mode = 0;
  ioctlsocket(fd, FIONBIO, &mode);
#else
  const ssize_t sent =
      send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | (no_wait ? MSG_DONTWAIT : 0));
  const bool full = sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
#endif
  return full ? 0 : static_cast<long>(sent);
}

// Whether all of `bytes` went out.
inline bool SendAll(Socket fd, const std::string& bytes) {
  return Send(fd, bytes) == static_cast<long>(bytes.size());
}

// Reads what has come on `fd`: the count, 0 at its end, -1 on a failure.
inline long Receive(Socket fd, char* buffer, size_t size) {
#ifdef _WIN32
  return recv(fd, buffer, static_cast<int>(size), 0);
#else
  return static_cast<long>(recv(fd, buffer, size, 0));
#endif
}

// Ends the sending side of `fd`.
inline void ShutdownSending(Socket fd) {
#ifdef _WIN32
  shutdown(fd, SD_SEND);
#else
  shutdown(fd, SHUT_WR);
#endif
}

}  // namespace vellmora::testing
