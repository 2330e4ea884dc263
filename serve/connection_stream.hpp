#pragma once

// One request of a connection as cpp-httplib reads and answers it: its
// reads end with the request head that the intake read (the bytes after it
// stay for the next request, as a pipelining client sends them), and its
// writes go to the socket, waiting at most the write timeout for room. A
// client that has closed its sending side still gets its answer.

#include <httplib.h>

#include <chrono>

#include "serve/request_intake.hpp"

namespace vellmora::serve {

class ConnectionStream : public httplib::Stream {
 public:
  ConnectionStream(Connection& connection, std::chrono::milliseconds write_wait);

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override;

  // The connection's bytes from the end of the head answered on.
  void DropHead();

 private:
  Connection& connection_;
  std::chrono::milliseconds write_wait_;
  size_t read_ = 0;  // bytes of the head given to the library
};

}  // namespace vellmora::serve
