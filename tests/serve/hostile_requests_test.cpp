// Requests the web app must refuse or answer without harm: no token, a wrong
// one, another Host, paths that climb or hold a NUL byte, a 1 MB query,
// bytes that are not UTF-8, FTS5 syntax, offsets and limits out of bounds,
// other methods, and clients that never finish their headers. After each,
// a good request is still answered.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/serve/server_fixture.hpp"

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
      {"1 MB query", "GET", "/api/objects?q=" + big, Sender::kGood, 414},
      {"long q", "GET", "/api/objects?q=" + std::string(600, 'a'), Sender::kGood, 400},
      {"not UTF-8", "GET", "/api/objects?q=%FF%FE%C0%80", Sender::kGood, 200},
      {"FTS5 syntax", "GET", "/api/objects?q=NEAR(%22oak%22)%20OR%20*%20-x%20name:oak",
       Sender::kGood, 200},
      {"a lone quote", "GET", "/api/objects?q=%22", Sender::kGood, 200},
      {"negative offset", "GET", "/api/objects?offset=-1", Sender::kGood, 400},
      {"huge offset", "GET", "/api/objects?offset=99999999999999999999999", Sender::kGood, 400},
      {"far offset", "GET", "/api/objects?offset=1000000000000", Sender::kGood, 200},
      {"negative limit", "GET", "/api/objects?limit=-5", Sender::kGood, 400},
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

// A socket to the server that sends the start of a request and no more.
int SlowClient(int port, const std::string& host) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  const std::string start = "GET /api/objects HTTP/1.1\r\nHost: " + host + "\r\nX-Slow: ";
  if (send(fd, start.data(), start.size(), 0) != static_cast<ssize_t>(start.size())) return -1;
  return fd;
}

TEST_F(HostileRequests, ClientsThatNeverFinishTheirHeadersStopNoOne) {
  // As many as the server has workers but one, each holding a worker.
  std::vector<int> slow;
  for (int i = 0; i < 3; ++i) {
    const int fd = SlowClient(port(), Host());
    ASSERT_GE(fd, 0);
    slow.push_back(fd);
  }
  for (int i = 0; i < 20; ++i) ExpectStillAnswers("slow clients, request " + std::to_string(i));
  // The server gives up on them once they stay silent past its read timeout
  // (one second here): each connection ends with at most a 400, nothing served.
  for (const int fd : slow) {
    std::string answer;
    char buffer[4096];
    while (true) {
      pollfd ready{fd, POLLIN, 0};
      ASSERT_EQ(poll(&ready, 1, 10000), 1) << "the connection was kept open";
      const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      answer.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    if (!answer.empty()) {
      EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 400") << answer;
    }
    EXPECT_EQ(answer.find("Oak"), std::string::npos);
  }
  ExpectStillAnswers("slow clients closed");
}

}  // namespace
}  // namespace vellmora::testing
