// Requests the web app must refuse or answer without harm: no token, a wrong
// one, another Host, paths that climb or hold a NUL byte, a 1 MB query,
// bytes that are not UTF-8, FTS5 syntax, offsets and limits out of bounds,
// other methods, clients that never finish their headers and clients that
// trickle them. After each, a good request is still answered.
#ifdef _WIN32
#include <winsock2.h>
// after winsock2.h
#include <windows.h>
// after windows.h
#include <psapi.h>
#endif

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <optional>

#include "tests/serve/server_fixture.hpp"
#include "tests/serve/test_sockets.hpp"

namespace vellmora::testing {
namespace {

class HostileRequests : public ServedIndex {
 protected:
  static void ExpectStillAnswers(const std::string& after) {
    const httplib::Result res = Get("/api/objects?q=oak");
    ASSERT_TRUE(res) << "after " << after;
    EXPECT_EQ(res->status, 200) << "after " << after;
    EXPECT_EQ(nlohmann::json::parse(res->body).at("total"), 2) << "after " << after;
  }
};

enum class Sender { kGood, kNoCookie, kWrongToken, kOtherHost, kOtherPort, kNoHost };

httplib::Headers HeadersOf(Sender sender, const std::string& host, const std::string& cookie,
                           int port) {
  switch (sender) {
    case Sender::kGood:
      return {{"Host", host}, {"Cookie", cookie}};
    case Sender::kNoCookie:
      return {{"Host", host}};
    case Sender::kWrongToken:
      return {{"Host", host}, {"Cookie", serve::CookieName(port) + "=" + serve::NewToken()}};
    case Sender::kOtherHost:
      return {{"Host", "attacker.example:" + std::to_string(port)}, {"Cookie", cookie}};
    case Sender::kOtherPort:
      return {{"Host", "127.0.0.1:" + std::to_string(port + 1)}, {"Cookie", cookie}};
    case Sender::kNoHost:
      return {{"Host", ""}, {"Cookie", cookie}};
  }
  return {};
}

// A request whose head passes the server's bound: the connection is closed
// as the bytes pass it, unanswered.
constexpr int kClosed = 0;

TEST_F(HostileRequests, AreRefusedOrAnsweredSafely) {
  const std::string hash(64, 'a');  // a well-formed hash of no picture
  const std::string big(1 << 20, 'a');
  struct Case {
    std::string label;
    std::string method;
    std::string path;
    Sender sender;
    int status;
  };
  const Case cases[] = {
      {"no cookie", "GET", "/api/objects", Sender::kNoCookie, 403},
      {"no cookie, the page", "GET", "/", Sender::kNoCookie, 403},
      {"no cookie, a picture", "GET", "/pictures/" + hash + ".png", Sender::kNoCookie, 403},
      {"wrong token in the cookie", "GET", "/api/objects", Sender::kWrongToken, 403},
      {"wrong token in the address", "GET", "/?token=" + serve::NewToken(), Sender::kNoCookie, 403},
      {"empty token", "GET", "/?token=", Sender::kNoCookie, 403},
      {"another host", "GET", "/api/objects", Sender::kOtherHost, 403},
      {"another port", "GET", "/api/objects", Sender::kOtherPort, 403},
      {"empty host", "GET", "/api/objects", Sender::kNoHost, 403},
      {"token to another host", "GET", "/?token=" + token_, Sender::kOtherHost, 403},
      {"..", "GET", "/pictures/../index.sqlite", Sender::kGood, 404},
      {"%2e%2e", "GET", "/pictures/%2e%2e/%2e%2e/etc/passwd", Sender::kGood, 404},
      {"%2e%2e in place of the hash", "GET", "/pictures/%2e%2e%2findex.sqlite.png", Sender::kGood,
       404},
      {"%00", "GET", "/pictures/" + hash + "%00.png", Sender::kGood, 404},
      {"%00 in the hash", "GET", "/pictures/" + hash.substr(1) + "%00.png", Sender::kGood, 404},
      {"a hash of no picture", "GET", "/pictures/" + hash + ".png", Sender::kGood, 404},
      {"upper-case hash", "GET", "/pictures/" + std::string(64, 'A') + ".png", Sender::kGood, 404},
      {"a file path", "GET", "/etc/passwd", Sender::kGood, 404},
      {"a folder", "GET", "/pictures/", Sender::kGood, 404},
      {"a 9 KB address", "GET", "/api/objects?q=" + std::string(9000, 'a'), Sender::kGood, 414},
      {"1 MB query", "GET", "/api/objects?q=" + big, Sender::kGood, kClosed},
      {"long q", "GET", "/api/objects?q=" + std::string(600, 'a'), Sender::kGood, 400},
      {"256 one-letter words", "GET",
       "/api/objects?q=a" +
           [] {
             std::string words;
             for (int i = 1; i < 256; ++i) words += "%20a";
             return words;
           }(),
       Sender::kGood, 400},
      {"not UTF-8", "GET", "/api/objects?q=%FF%FE%C0%80", Sender::kGood, 200},
      {"FTS5 syntax", "GET", "/api/objects?q=NEAR(%22oak%22)%20OR%20*%20-x%20name:oak",
       Sender::kGood, 200},
      {"a lone quote", "GET", "/api/objects?q=%22", Sender::kGood, 200},
      {"negative offset", "GET", "/api/objects?offset=-1", Sender::kGood, 400},
      {"huge offset", "GET", "/api/objects?offset=99999999999999999999999", Sender::kGood, 400},
      {"far offset", "GET", "/api/objects?offset=1000000000000", Sender::kGood, 200},
      {"negative limit", "GET", "/api/objects?limit=-5", Sender::kGood, 400},
      {"a limit past the cap", "GET", "/api/objects?limit=100000", Sender::kGood, 200},
      {"huge limit", "GET", "/api/objects?limit=99999999999999999999999", Sender::kGood, 200},
      {"limit not a number", "GET", "/api/objects?limit=1e3", Sender::kGood, 400},
      {"unknown sort", "GET", "/api/objects?sort=rowid;DROP", Sender::kGood, 400},
      {"unknown room", "GET", "/api/objects?room=Dungeon", Sender::kGood, 400},
      {"files: negative offset", "GET", "/api/files?offset=-3", Sender::kGood, 400},
      {"POST", "POST", "/api/objects", Sender::kGood, 405},
      {"POST without the token", "POST", "/api/objects", Sender::kNoCookie, 403},
      {"PUT", "PUT", "/pictures/" + hash + ".png", Sender::kGood, 405},
      {"DELETE", "DELETE", "/", Sender::kGood, 405},
      {"OPTIONS", "OPTIONS", "/api/objects", Sender::kGood, 405},
  };
  for (const Case& c : cases) {
    httplib::Client client("127.0.0.1", port());
    client.set_read_timeout(10, 0);
    httplib::Request req;
    req.method = c.method;
    req.path = c.path;
    req.headers = HeadersOf(c.sender, Host(), Cookie(), port());
    const httplib::Result res = client.send(req);
    if (c.status == kClosed) {
      EXPECT_FALSE(res) << c.label << ": answered " << res->status;
      ExpectStillAnswers(c.label);
      continue;
    }
    ASSERT_TRUE(res) << c.label << ": " << httplib::to_string(res.error());
    EXPECT_EQ(res->status, c.status) << c.label << ": " << res->body;
    if (c.status == 403) {
      EXPECT_TRUE(res->body.empty()) << c.label;
    } else if (c.status != 414) {
      // JSON, whatever the request held; an error says what without internals.
      const nlohmann::json body = nlohmann::json::parse(res->body);
      if (c.status >= 400) {
        const std::string error = body.at("error");
        EXPECT_EQ(error.find("sqlite"), std::string::npos) << c.label;
        EXPECT_EQ(error.find(folder_->path()), std::string::npos) << c.label;
      }
    }
    if (c.status == 200) {
      EXPECT_LE(nlohmann::json::parse(res->body).at("limit").get<int64_t>(), 200) << c.label;
    }
    ExpectStillAnswers(c.label);
  }
}

// Sends the start of a request on `fd` and no more.
bool SendSlowStart(Socket fd, const std::string& host) {
  return SendAll(fd, "GET /api/objects HTTP/1.1\r\nHost: " + host + "\r\nX-Slow: ");
}

// A socket to the server that sends the start of a request and no more.
Socket SlowClient(int port, const std::string& host) {
  const Socket fd = Connect(port);
  if (Valid(fd) && !SendSlowStart(fd, host)) {
    Close(fd);
    return kNoSocket;
  }
  return fd;
}

// What the server sent on `fd` until it closed the connection; none when it
// kept the connection open for `wait_ms` without sending a byte.
std::optional<std::string> ReadUntilClosed(Socket fd, int wait_ms) {
  std::string answer;
  char buffer[4096];
  while (true) {
    if (!WaitFor(fd, wait_ms)) return std::nullopt;
    const long got = Receive(fd, buffer, sizeof buffer);
    if (got <= 0) return answer;
    answer.append(buffer, static_cast<size_t>(got));
  }
}

TEST_F(HostileRequests, ClientsThatNeverFinishTheirHeadersStopNoOne) {
  // As many as the server has workers but one, each holding a worker.
  std::vector<Socket> slow;
  for (int i = 0; i < 3; ++i) {
    const Socket fd = SlowClient(port(), Host());
    ASSERT_TRUE(Valid(fd));
    slow.push_back(fd);
  }
  for (int i = 0; i < 20; ++i) ExpectStillAnswers("slow clients, request " + std::to_string(i));
  // The server gives up on them once they stay silent past its read timeout
  // or header deadline (one second each here): each connection ends with at
  // most a 400, nothing served.
  for (const Socket fd : slow) {
    const std::optional<std::string> answer = ReadUntilClosed(fd, 10000);
    Close(fd);
    ASSERT_TRUE(answer) << "the connection was kept open";
    if (!answer->empty()) {
      EXPECT_EQ(answer->substr(0, 12), "HTTP/1.1 400") << *answer;
    }
    EXPECT_EQ(answer->find("Oak"), std::string::npos);
  }
  ExpectStillAnswers("slow clients closed");
}

// Sockets that send one more byte of a header every quarter of a second,
// well inside the server's read timeout, until the object goes.
class Tricklers {
 public:
  explicit Tricklers(std::vector<Socket> fds) : fds_(std::move(fds)), thread_([this] { Run(); }) {}
  ~Tricklers() {
    done_ = true;
    thread_.join();
    for (const Socket fd : fds_) Close(fd);
  }
  Tricklers(const Tricklers&) = delete;
  Tricklers& operator=(const Tricklers&) = delete;

  const std::vector<Socket>& fds() const { return fds_; }

 private:
  void Run() {
    while (!done_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      // A connection the server closed fails to send; the others go on.
      for (const Socket fd : fds_) Send(fd, "a");
    }
  }

  std::vector<Socket> fds_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// The head of one response on `fd` (the answer to a HEAD request ends
// there), or what came before the connection closed or 5 s passed.
std::string ReadHead(Socket fd) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    if (!WaitFor(fd, 5000)) break;
    const long got = Receive(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    head.append(buffer, static_cast<size_t>(got));
  }
  return head;
}

// Sends a good HEAD request on `fd` and reads its answer's head.
std::string AskHead(Socket fd, const std::string& host, const std::string& cookie) {
  const std::string request =
      "HEAD /api/objects?q=oak HTTP/1.1\r\nHost: " + host + "\r\nCookie: " + cookie + "\r\n\r\n";
  if (!SendAll(fd, request)) return "";
  return ReadHead(fd);
}

TEST_F(HostileRequests, ClientsThatTrickleTheirHeadersStopNoOne) {
  // The test server has 4 workers and a header deadline of one second. On a
  // kept-alive connection the deadline counts from the previous response
  // and holds the keep-alive wait (2 s) as well.
  struct Case {
    std::string label;
    int clients;
    bool answered_first;  // each client had a request answered before it trickles
  };
  const Case cases[] = {
      {"three times as many new connections as workers", 12, false},
      {"as many kept-alive connections as workers", 4, true},
  };
  for (const Case& c : cases) {
    std::vector<Socket> fds;
    for (int i = 0; i < c.clients; ++i) {
      const Socket fd = c.answered_first ? Connect(port()) : SlowClient(port(), Host());
      ASSERT_TRUE(Valid(fd)) << c.label;
      fds.push_back(fd);
      if (c.answered_first) {
        EXPECT_EQ(AskHead(fd, Host(), Cookie()).substr(0, 12), "HTTP/1.1 200") << c.label;
        ASSERT_TRUE(SendSlowStart(fd, Host())) << c.label;
      }
    }
    const Tricklers tricklers(std::move(fds));
    // Without a deadline on the headers the workers stay taken for as long
    // as the clients trickle, and this request is never answered. With it
    // each trickler is closed a few seconds after a worker takes it.
    httplib::Client client("127.0.0.1", port());
    client.set_read_timeout(8, 0);
    const auto start = std::chrono::steady_clock::now();
    const httplib::Result res = client.Get("/api/objects?q=oak", Allowed());
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(res) << c.label << ": " << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200) << c.label;
    EXPECT_LT(waited, std::chrono::seconds(6)) << c.label;
    // Every trickler was closed while it still trickled (none was left to
    // its read timeout), and none was served.
    for (const Socket fd : tricklers.fds()) {
      const std::optional<std::string> answer = ReadUntilClosed(fd, 5000);
      ASSERT_TRUE(answer) << c.label << ": a trickling connection was kept open";
      EXPECT_EQ(answer->find("Oak"), std::string::npos) << c.label;
    }
  }
  ExpectStillAnswers("trickling clients closed");
}

// The resident memory of this process (the server's and the test's), in KB.
long ResidentKb() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS memory{};
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory)) return -1;
  return static_cast<long>(memory.WorkingSetSize / 1024);
#else
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
#endif
}

TEST_F(HostileRequests, HeaderLinesStreamedForTheWholeDeadlineAreCutAtTheBound) {
  // Each client sends 8 KB header lines as fast as the server takes them,
  // for longer than the header deadline (1 s here). The server holds at
  // most the head's bound of each; counted only once all the headers were
  // in, each connection would hold what it could send meanwhile (tens of MB
  // a second on loopback), and the memory would stay taken after.
  ExpectStillAnswers("before the stream");
  const long before = ResidentKb();
  ASSERT_GT(before, 0) << "the system tells no resident memory";
  const std::string line = "X-Fill: " + std::string(8000, 'a') + "\r\n";
  std::vector<size_t> sent;
  std::vector<std::thread> clients;
  std::mutex sent_mutex;
  for (int i = 0; i < 4; ++i) {
    clients.emplace_back([&] {
      const Socket fd = SlowClient(port(), Host());
      size_t bytes = 0;
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
      while (Valid(fd) && std::chrono::steady_clock::now() < end) {
        if (!WaitFor(fd, 100, true)) continue;
        const long got = Send(fd, line, true);
        if (got < 0) break;  // closed by the server
        bytes += static_cast<size_t>(got);
      }
      if (Valid(fd)) Close(fd);
      std::lock_guard lock(sent_mutex);
      sent.push_back(bytes);
    });
  }
  for (std::thread& client : clients) client.join();
  const long after = ResidentKb();
  for (const size_t bytes : sent) {
    // What the system's socket buffers took before the server closed it.
    EXPECT_LT(bytes, size_t{8} << 20) << "the connection was not closed at the bound";
  }
  EXPECT_LT(after - before, 8 * 1024) << "KB before " << before << ", after " << after;
  ExpectStillAnswers("header lines streamed");
}

TEST_F(HostileRequests, IdleAndSlowConnectionsHoldNoWorker) {
  // 200 connections that send nothing and 200 that send the start of a
  // request, against 4 workers. Each held a worker until its header deadline
  // (1 s here), so a good request waited for 100 of those seconds.
  std::vector<Socket> fds;
  for (int i = 0; i < 400; ++i) {
    const Socket fd = i % 2 == 0 ? Connect(port()) : SlowClient(port(), Host());
    ASSERT_TRUE(Valid(fd)) << "connection " << i;
    fds.push_back(fd);
  }
  httplib::Client client("127.0.0.1", port());
  client.set_read_timeout(5, 0);
  const httplib::Result res = client.Get("/api/objects?q=oak", Allowed());
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200);
  for (const Socket fd : fds) Close(fd);
}

TEST_F(HostileRequests, PipelinedRequestsAndAHalfCloseAreAnswered) {
  const std::string head = "HEAD /api/objects?q=oak HTTP/1.1\r\nHost: " + Host() +
                           "\r\nCookie: " + Cookie() + "\r\n\r\n";
  struct Case {
    std::string label;
    int requests;     // sent at once, in one write
    bool half_close;  // the client's sending side closed after them
  };
  const Case cases[] = {
      {"three requests in one write", 3, false},
      {"one request, then a half-close", 1, true},
      {"two requests, then a half-close", 2, true},
  };
  for (const Case& c : cases) {
    const Socket fd = Connect(port());
    ASSERT_TRUE(Valid(fd)) << c.label;
    std::string requests;
    for (int i = 0; i < c.requests; ++i) requests += head;
    // The last asks the server to close the connection once it has answered.
    requests.insert(requests.size() - 2, "Connection: close\r\n");
    ASSERT_TRUE(SendAll(fd, requests)) << c.label;
    if (c.half_close) ShutdownSending(fd);
    // The answers to HEAD have no body: one head after the other.
    const std::optional<std::string> answers = ReadUntilClosed(fd, 5000);
    Close(fd);
    ASSERT_TRUE(answers) << c.label << ": the connection was kept open";
    size_t at = 0;
    for (int i = 0; i < c.requests; ++i) {
      EXPECT_EQ(answers->substr(at, 12), "HTTP/1.1 200") << c.label << ", answer " << i;
      const size_t end = answers->find("\r\n\r\n", at);
      if (end == std::string::npos) break;
      at = end + 4;
    }
    EXPECT_EQ(at, answers->size()) << c.label;
  }
}

TEST_F(HostileRequests, TheHeaderBoundsAreTheStatedOnes) {
  // Raw requests, so that the headers are exactly those written: the Host,
  // the cookie and `more` of their own.
  auto request = [&](int more, bool second_host) {
    std::string text =
        "GET /api/filters HTTP/1.1\r\nHost: " + Host() + "\r\nCookie: " + Cookie() + "\r\n";
    if (second_host) text += "Host: " + Host() + "\r\n";
    for (int i = 0; i < more; ++i) text += "X-" + std::to_string(i) + ": v\r\n";
    return text + "Connection: close\r\n\r\n";
  };
  struct Case {
    std::string label;
    std::string request;
    std::string status;
  };
  // Connection: close is a header too: 61 more make 64.
  const Case cases[] = {
      {"64 headers", request(61, false), "200"},
      {"65 headers", request(62, false), "431"},
      {"two Host headers", request(0, true), "400"},
  };
  for (const Case& c : cases) {
    const Socket fd = Connect(port());
    ASSERT_TRUE(Valid(fd)) << c.label;
    ASSERT_TRUE(SendAll(fd, c.request)) << c.label;
    const std::optional<std::string> answer = ReadUntilClosed(fd, 5000);
    Close(fd);
    ASSERT_TRUE(answer) << c.label;
    EXPECT_EQ(answer->substr(0, 12), "HTTP/1.1 " + c.status) << c.label;
  }
}

TEST_F(HostileRequests, KeptAliveClientsPausingUnderTheKeepAliveWaitAreNotCutOff) {
  // Pauses past the header deadline (1 s) but inside the keep-alive wait
  // (2 s): the time between requests is not the time a request's headers took.
  const Socket fd = Connect(port());
  ASSERT_TRUE(Valid(fd));
  for (int i = 0; i < 3; ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(AskHead(fd, Host(), Cookie()).substr(0, 12), "HTTP/1.1 200") << "request " << i;
  }
  Close(fd);
}

}  // namespace
}  // namespace vellmora::testing
