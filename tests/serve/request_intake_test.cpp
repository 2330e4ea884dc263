// The intake on its own, over socket pairs: a head's end found whatever the
// pieces it came in, a connection past the bound or its wait closed, and a
// connection handed on for an answer never cut by the wait for its head,
// however long the answer takes.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "serve/request_intake.hpp"

namespace vellmora::serve {
namespace {

using namespace std::chrono_literals;

TEST(RequestIntake, FindsTheEndOfAHeadAsTheLibraryEndsIt) {
  struct Case {
    std::string bytes;
    size_t size;
  };
  const Case cases[] = {
      {"GET / HTTP/1.1\r\nHost: a\r\n\r\n", 27},
      {"GET / HTTP/1.1\r\n\r\n", 18},
      {"GET / HTTP/1.1\r\nHost: a\r\n\r\nGET /next", 27},
      {"GET / HTTP/1.1\r\nHost: a\r\n", 0},
      {"GET / HTTP/1.1\r\nHost: a\r\n\r", 0},
      {"GET / HTTP/1.1\nHost: a\n\n", 0},  // lines the library skips
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(HeadSize(c.bytes), c.size) << c.bytes;
}

// An intake over one end of socket pairs, whose ready connections are
// answered by `answer` on a thread of their own.
class Intake {
 public:
  Intake(std::chrono::milliseconds head_wait, std::function<void(Connection&)> answer)
      : intake_({64, head_wait, 0ms, 8}, [this, answer](Connection c) {
          answers_.emplace_back(std::async(std::launch::async, [this, answer, c]() mutable {
            answer(c);
            intake_.Close(std::move(c));
          }));
        }) {}
  // No connection is handed on once the intake has stopped; the answers
  // then end before the intake goes.
  ~Intake() {
    intake_.Stop();
    answers_.clear();
  }

  // The client's end of a new connection.
  int Connect() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return -1;
    intake_.Add(ends[1]);
    return ends[0];
  }

 private:
  RequestIntake intake_;
  std::vector<std::future<void>> answers_;
};

// What arrives on `fd` until it is closed; "(open)" when it stays open and
// silent for 3 s.
std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[256];
  while (true) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 3000) != 1) return bytes + "(open)";
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(got));
  }
}

TEST(RequestIntake, AnAnswerLongerThanTheHeadWaitIsNotCut) {
  Intake intake(200ms, [](Connection& c) {
    std::this_thread::sleep_for(600ms);
    send(c.fd, "answer", 6, MSG_NOSIGNAL);
  });
  const int fd = intake.Connect();
  ASSERT_GE(fd, 0);
  const std::string head = "GET / HTTP/1.1\r\n\r\n";
  send(fd, head.data(), head.size(), MSG_NOSIGNAL);
  EXPECT_EQ(ReadAll(fd), "answer");
  close(fd);
}

TEST(RequestIntake, ClosesWhatCannotBeARequest) {
  struct Case {
    std::string label;
    std::vector<std::string> pieces;  // sent 50 ms apart
  };
  const Case cases[] = {
      {"nothing sent", {}},
      {"a head never ended", {"GET / HTTP/1.1\r\n"}},
      {"a head trickled past its wait", {"GET / ", "HTTP", "/1.1\r\n", "X: 1\r\n", "X: 2\r\n"}},
      {"65 bytes with no end (the bound is 64)", {std::string(65, 'a')}},
      {"a head ending past the bound", {std::string(62, 'a'), "\r\n\r\n"}},
  };
  for (const Case& c : cases) {
    bool answered = false;
    Intake intake(150ms, [&answered](Connection&) { answered = true; });
    const int fd = intake.Connect();
    ASSERT_GE(fd, 0);
    for (const std::string& piece : c.pieces) {
      send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
      std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(ReadAll(fd), "") << c.label;
    close(fd);
    EXPECT_FALSE(answered) << c.label;
  }
}

TEST(RequestIntake, AHeadInPiecesWithinTheBoundIsHandedOn) {
  Intake intake(2000ms, [](Connection& c) {
    const std::string head = c.bytes.substr(0, c.head_size);
    send(c.fd, head.data(), head.size(), MSG_NOSIGNAL);
  });
  const int fd = intake.Connect();
  ASSERT_GE(fd, 0);
  // 64 bytes, the end split over three writes.
  const std::string head = "GET / HTTP/1.1\r\nX: " + std::string(41, 'v') + "\r\n\r\n";
  ASSERT_EQ(head.size(), 64u);
  for (const std::string& piece : {head.substr(0, 61), head.substr(61, 2), head.substr(63)}) {
    send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
    std::this_thread::sleep_for(30ms);
  }
  EXPECT_EQ(ReadAll(fd), head);
  close(fd);
}

}  // namespace
}  // namespace vellmora::serve
