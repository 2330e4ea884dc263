// The intake on its own, over socket pairs: a head's end found whatever the
// pieces it came in, a connection past the bound or its wait closed, and a
// connection handed on for an answer never cut by the wait for its head,
// however long the answer takes.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "serve/request_intake.hpp"
#include "tests/serve/test_sockets.hpp"

namespace vellmora::serve {
namespace {

using namespace std::chrono_literals;
using testing::Close;
using testing::kNoSocket;
using testing::Receive;
using testing::SendAll;
using testing::Valid;
using testing::WaitFor;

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
  Socket Connect() {
    const auto [client, server] = testing::SocketPair();
    if (!Valid(client)) return kNoSocket;
    intake_.Add(server);
    return client;
  }

 private:
  RequestIntake intake_;
  std::vector<std::future<void>> answers_;
};

// What arrives on `fd` until it is closed; "(open)" when it stays open and
// silent for 3 s.
std::string ReadAll(Socket fd) {
  std::string bytes;
  char buffer[256];
  while (true) {
    if (!WaitFor(fd, 3000)) return bytes + "(open)";
    const long got = Receive(fd, buffer, sizeof buffer);
    if (got <= 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(got));
  }
}

TEST(RequestIntake, AnAnswerLongerThanTheHeadWaitIsNotCut) {
  Intake intake(200ms, [](Connection& c) {
    std::this_thread::sleep_for(600ms);
    SendAll(c.fd, "answer");
  });
  const Socket fd = intake.Connect();
  ASSERT_TRUE(Valid(fd));
  SendAll(fd, "GET / HTTP/1.1\r\n\r\n");
  EXPECT_EQ(ReadAll(fd), "answer");
  Close(fd);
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
    const Socket fd = intake.Connect();
    ASSERT_TRUE(Valid(fd));
    for (const std::string& piece : c.pieces) {
      SendAll(fd, piece);
      std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(ReadAll(fd), "") << c.label;
    Close(fd);
    EXPECT_FALSE(answered) << c.label;
  }
}

TEST(RequestIntake, AHeadInPiecesWithinTheBoundIsHandedOn) {
  Intake intake(2000ms, [](Connection& c) { SendAll(c.fd, c.bytes.substr(0, c.head_size)); });
  const Socket fd = intake.Connect();
  ASSERT_TRUE(Valid(fd));
  // 64 bytes, the end split over three writes.
  const std::string head = "GET / HTTP/1.1\r\nX: " + std::string(41, 'v') + "\r\n\r\n";
  ASSERT_EQ(head.size(), 64u);
  for (const std::string& piece : {head.substr(0, 61), head.substr(61, 2), head.substr(63)}) {
    SendAll(fd, piece);
    std::this_thread::sleep_for(30ms);
  }
  EXPECT_EQ(ReadAll(fd), head);
  Close(fd);
}

}  // namespace
}  // namespace vellmora::serve
