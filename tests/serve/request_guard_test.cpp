// The guard every request passes before any route, asked with parsed
// requests alone: the answer it gives (or none: on to the routes) for the
// method, path, Host, the token by address, cookie or another header, and
// the headers' count and bytes.
#include <gtest/gtest.h>

#include <optional>

#include "serve/request_guard.hpp"

namespace vellmora::serve {
namespace {

// The same number is written out again as text in kHost, in Parsed's port headers and in the
// tables' Host values, so changing it here means changing those too.
constexpr int kPort = 41877;
// Round brackets give 64 copies of 'c'; braces would make a string of two characters, those of
// code 64 and 'c'.
const std::string kToken(64, 'c');
const std::string kHost = "127.0.0.1:41877";
// Built from kToken, so it has to stay below it: globals of one file are initialised in the order
// they are written.
const std::string kCookie = "vellmora-41877=" + kToken;

// A request as cpp-httplib gives it to the guard: the client's headers,
// then the four the library adds.
httplib::Request Parsed(const std::string& method, const std::string& path,
                        const std::vector<std::pair<std::string, std::string>>& headers,
                        const httplib::Params& params = {}) {
  httplib::Request req;
  req.method = method;
  req.path = path;
  // Parameters are set already split, as the library leaves them after parsing, so the paths in
  // the tables carry no query string of their own.
  req.params = params;
  // The library's headers are a multimap: a name given twice is kept twice, which the rows with
  // two Host headers need.
  for (const auto& [name, value] : headers) req.headers.emplace(name, value);
  // These four come on top of the headers a row gives. A row of 64 therefore reaches the guard
  // with 68 entries, and must still pass.
  for (const char* added : {"REMOTE_ADDR", "LOCAL_ADDR"}) req.headers.emplace(added, "127.0.0.1");
  for (const char* added : {"REMOTE_PORT", "LOCAL_PORT"}) req.headers.emplace(added, "41877");
  return req;
}

// The Host and the cookie, then `count` more headers of `value`.
std::vector<std::pair<std::string, std::string>> GoodWith(size_t count,
                                                          const std::string& value = "v") {
  // These two count towards the limits as well, so GoodWith(62) makes 64 headers.
  std::vector<std::pair<std::string, std::string>> headers = {{"Host", kHost}, {"Cookie", kCookie}};
  for (size_t i = 0; i < count; ++i) headers.emplace_back("X-" + std::to_string(i), value);
  return headers;
}

// `count` one-letter words, one space apart.
std::string Words(size_t count) {
  std::string text;
  // The space goes before each word but the first, so Words(3) is "a a a", with no space at either
  // end to blur the count.
  for (size_t i = 0; i < count; ++i) text += i == 0 ? "a" : " a";
  return text;
}

// One guard is asked about each row in turn. A row's status is compared first, then, where the row
// names one, a header of the answer.
TEST(RequestGuard, AnswersEachRequestAsItsTableSays) {
  const RequestGuard guard(kToken, AllowedHosts("127.0.0.1", kPort), kPort);
  const auto good = GoodWith(0);
  // 64 headers of 16 KB exactly, each counted as its name, value, ": " and
  // the line's end.
  auto filled = GoodWith(62, std::string(200, 'v'));
  // Host takes 23 bytes and Cookie 89; X-0 to X-9 take 207 each and X-10 to X-61 take 208 each,
  // 12998 in all.
  size_t bytes = 0;
  for (const auto& [name, value] : filled) bytes += name.size() + value.size() + 4;
  // The last value grows by the 3386 bytes still missing, which leaves the count at 64. The sum
  // must stay under 16 KB before this step, or the unsigned subtraction wraps round to a huge
  // length.
  filled.back().second += std::string(16 * 1024 - bytes, 'v');
  struct Case {
    std::string label;
    httplib::Request req;
    int status;               // 0: on to the routes
    std::string header = {};  // a header the answer must carry: "Name: value"
  };
  // Several rows fix which check wins. A POST without the cookie gets 403 and not 405, so the
  // method's answer is kept for those who hold the token. Two Host headers get 400 even when the
  // first is a foreign one, which alone would get 403. The token in the address is taken for a GET
  // of / and refused for a HEAD or an API path.
  const Case cases[] = {
      {"GET with the cookie", Parsed("GET", "/api/objects", good), 0},
      {"HEAD with the cookie", Parsed("HEAD", "/", good), 0},
      {"the cookie among others",
       Parsed("GET", "/", {{"Host", kHost}, {"Cookie", "a=b; " + kCookie + "; c=d"}}), 0},
      {"the Host in capitals",
       Parsed("GET", "/", {{"Host", "LOCALHOST:41877"}, {"Cookie", kCookie}}), 0},
      {"POST with the cookie", Parsed("POST", "/api/objects", good), 405, "Allow: GET, HEAD"},
      {"DELETE with the cookie", Parsed("DELETE", "/", good), 405, "Allow: GET, HEAD"},
      {"POST without the cookie", Parsed("POST", "/api/objects", {{"Host", kHost}}), 403},
      {"no cookie", Parsed("GET", "/api/objects", {{"Host", kHost}}), 403},
      {"the cookie of another port",
       Parsed("GET", "/", {{"Host", kHost}, {"Cookie", "vellmora-41878=" + kToken}}), 403},
      {"a longer token in the cookie",
       Parsed("GET", "/", {{"Host", kHost}, {"Cookie", kCookie + "0"}}), 403},
      {"a token cut short in the cookie",
       Parsed("GET", "/", {{"Host", kHost}, {"Cookie", kCookie.substr(0, kCookie.size() - 1)}}),
       403},
      {"the token as a bearer",
       Parsed("GET", "/api/objects", {{"Host", kHost}, {"Authorization", "Bearer " + kToken}}),
       403},
      {"the token in a header of its own",
       Parsed("GET", "/api/objects", {{"Host", kHost}, {"X-Token", kToken}}), 403},
      {"the token in the address", Parsed("GET", "/", {{"Host", kHost}}, {{"token", kToken}}), 303,
       "Set-Cookie: " + TokenCookie(kPort, kToken)},
      {"the token in the address leads to /",
       Parsed("GET", "/", {{"Host", kHost}}, {{"token", kToken}}), 303, "Location: /"},
      {"a wrong token in the address",
       Parsed("GET", "/", {{"Host", kHost}}, {{"token", std::string(64, 'd')}}), 403},
      {"the token in the address of an API",
       Parsed("GET", "/api/objects", {{"Host", kHost}}, {{"token", kToken}}), 403},
      {"the token in the address of a HEAD",
       Parsed("HEAD", "/", {{"Host", kHost}}, {{"token", kToken}}), 403},
      {"the token in the address to another host",
       Parsed("GET", "/", {{"Host", "attacker.example:41877"}}, {{"token", kToken}}), 403},
      {"no Host", Parsed("GET", "/", {{"Cookie", kCookie}}), 403},
      {"another host",
       Parsed("GET", "/", {{"Host", "attacker.example:41877"}, {"Cookie", kCookie}}), 403},
      {"another port", Parsed("GET", "/", {{"Host", "127.0.0.1:41878"}, {"Cookie", kCookie}}), 403},
      {"two Host headers",
       Parsed("GET", "/", {{"Host", kHost}, {"Host", kHost}, {"Cookie", kCookie}}), 400},
      {"two Host headers, another first",
       Parsed("GET", "/", {{"Host", "attacker.example"}, {"Host", kHost}, {"Cookie", kCookie}}),
       400},
      {"64 headers", Parsed("GET", "/", GoodWith(62)), 0},
      {"65 headers", Parsed("GET", "/", GoodWith(63)), 431},
      {"63 headers and one named as the library's",
       [&] {
         auto headers = GoodWith(61);
         // 61 + 2 + 1 = 64 headers from the client, still within the limit although the name now
         // appears twice.
         headers.emplace_back("REMOTE_ADDR", "10.0.0.1");
         return Parsed("GET", "/", headers);
       }(),
       0},
      {"64 headers and one named as the library's",
       [&] {
         auto headers = GoodWith(62);
         // The client's 65th header. The library compares header names without regard to case, so
         // a guard that left out entries by name would count 64 here and let the request through.
         headers.emplace_back("Remote_Addr", "10.0.0.1");
         return Parsed("GET", "/", headers);
       }(),
       431},
      {"16 KB of headers", Parsed("GET", "/", filled), 0},
      {"a byte past 16 KB of headers",
       [&] {
         // A copy, since the lambda captures by reference and the shared list must stay at exactly
         // 16 KB.
         auto headers = filled;
         headers.back().second += 'v';
         return Parsed("GET", "/", headers);
       }(),
       431},
      {"a search of 32 words", Parsed("GET", "/api/objects", good, {{"q", Words(32)}}), 0},
      {"a search of 33 words", Parsed("GET", "/api/objects", good, {{"q", Words(33)}}), 400},
      {"33 words in a second q",
       Parsed("GET", "/api/objects", good, {{"q", "oak"}, {"q", Words(33)}}), 400},
  };
  for (const Case& c : cases) {
    const std::optional<GuardAnswer> answer = guard.Check(c.req);
    // An empty optional means the guard lets the request through; it is mapped to 0 to compare
    // with the table.
    EXPECT_EQ(answer ? answer->status : 0, c.status) << c.label;
    if (c.header.empty()) continue;
    // For "Location: /" this is 8: the name is the first 8 characters and the value starts at 10,
    // past the colon and the space.
    const size_t colon = c.header.find(": ");
    // ASSERT leaves the test at once, which keeps the next line from reading an empty optional;
    // the rows after it are then not run.
    ASSERT_TRUE(answer) << c.label;
    const auto found = answer->headers.find(c.header.substr(0, colon));
    ASSERT_NE(found, answer->headers.end()) << c.label;
    EXPECT_EQ(found->second, c.header.substr(colon + 2)) << c.label;
  }
}

// Listening on an address other machines reach, the server answers to the
// names the user allows beside its own; to no other name, nor to any of
// them on another port.
TEST(RequestGuard, AnswersTheHostsOfTheListeningAddressAndTheNamesAllowed) {
  struct Case {
    std::string listen;
    std::vector<std::string> names;
    std::string host;
    int status;
  };
  const std::vector<std::string> lan = {"192.168.1.20", "vellmora-box.local"};
  const Case cases[] = {
      {"0.0.0.0", {}, "192.168.1.20:41877", 403},
      {"0.0.0.0", lan, "192.168.1.20:41877", 0},
      {"0.0.0.0", lan, "VELLMORA-BOX.local:41877", 0},
      {"0.0.0.0", lan, "vellmora-box.local:41878", 403},
      {"0.0.0.0", lan, "192.168.1.20", 403},
      {"0.0.0.0", lan, "attacker.example:41877", 403},
      {"0.0.0.0", lan, "192.168.1.2:41877", 403},
      {"0.0.0.0", lan, "localhost:41877", 0},
      {"127.0.0.1", {"example.test"}, "example.test:41877", 0},
      {"127.0.0.1", {"example.test"}, "sub.example.test:41877", 403},
      {"::", {"fd00::20"}, "[fd00::20]:41877", 0},
      {"::", {"fd00::20"}, "fd00::20:41877", 403},
      {"192.168.1.20", {}, "192.168.1.20:41877", 0},
  };
  for (const Case& c : cases) {
    // The allowed hosts depend on the row, so each gets a guard of its own. The cookie sent is
    // right in all rows, which leaves the Host as the sole cause of a 403.
    const RequestGuard guard(kToken, AllowedHosts(c.listen, kPort, c.names), kPort);
    const std::optional<GuardAnswer> answer =
        guard.Check(Parsed("GET", "/", {{"Host", c.host}, {"Cookie", kCookie}}));
    EXPECT_EQ(answer ? answer->status : 0, c.status) << c.listen << " " << c.host;
  }
}

// The address printed is one another machine can open: never 0.0.0.0.
TEST(RequestGuard, TheAddressShownNamesAHostOtherMachinesReach) {
  struct Case {
    std::string listen;
    std::vector<std::string> names;
    std::string host;
  };
  const Case cases[] = {
      {"127.0.0.5", {}, "127.0.0.5:41877"},
      {"127.0.0.5", {"example.test"}, "127.0.0.5:41877"},
      {"192.168.1.20", {"box.local"}, "192.168.1.20:41877"},
      {"0.0.0.0", {"box.local", "192.168.1.20"}, "box.local:41877"},
      {"::", {"fd00::20"}, "[fd00::20]:41877"},
      {"0.0.0.0", {}, "0.0.0.0:41877"},  // a machine with no address but loopback
  };
  for (const Case& c : cases) EXPECT_EQ(AddressHost(c.listen, kPort, c.names), c.host) << c.listen;
}

// `count` labels of `size` letters joined by dots.
std::string Labels(size_t count, size_t size) {
  std::string name;
  // The length is count * size plus count - 1 dots: Labels(4, 62) gives 248 + 3 = 251.
  for (size_t i = 0; i < count; ++i) name += (i == 0 ? "" : ".") + std::string(size, 'a');
  return name;
}

TEST(RequestGuard, AHostAllowedIsANameOrAnAddressWithoutAPort) {
  struct Case {
    std::string name;
    bool taken;
  };
  // A label may have 63 letters but not 64, so the 255-byte row, made of labels of 63, is refused
  // for its whole length alone. Colons are taken as part of an IPv6 address and not as a port,
  // hence "fd00::20" passes while "example.test:8080" and "fd00::20:zz" do not.
  const Case cases[] = {
      {"example.test", true},
      {"vellmora-box", true},
      {"192.168.1.20", true},
      {"fd00::20", true},
      {"::1", true},
      {"Box1.Local", true},
      {std::string(63, 'a') + ".test", true},
      {std::string(64, 'a') + ".test", false},
      {Labels(4, 62), true},   // 251 bytes
      {Labels(4, 63), false},  // 255 bytes
      {"", false},
      {"example.test:8080", false},
      {"[fd00::20]", false},
      {"fd00::20:zz", false},
      {"example test", false},
      {"example.test ", false},
      {"-box.test", false},
      {"box-.test", false},
      {"box..test", false},
      {".box", false},
      {"box.", false},
      {"b\xc3\xa4r.test", false},
      {"box/test", false},
      {"*.test", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsHostName(c.name), c.taken) << c.name;
}

TEST(RequestGuard, CountsASearchsWordsAsTheIndexSplitsThem) {
  struct Case {
    const char* text;
    size_t words;
  };
  // Punctuation separates words and is not counted, so "a.b-c" is three. OR and NEAR count as
  // plain words, not as operators, and the two-byte é does not split "café".
  const Case cases[] = {
      {"", 0},      {"oak", 1},          {"oak chair", 2},  {"  oak   chair  ", 2},
      {"a.b-c", 3}, {"\"oak\" OR *", 2}, {"café table", 2}, {"NEAR(a b)", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(SearchWordCount(c.text), c.words) << c.text;
}

TEST(RequestGuard, ACookieIsFoundOnlyByItsWholeName) {
  struct Case {
    const char* header;
    // An empty value stands for a cookie that was not found.
    const char* value;
  };
  // The name must match from its start up to the equals sign: "vellmora-10" begins with the name
  // sought and "xvellmora-1" ends with it, yet neither counts. Browsers send a host's cookies to
  // all its ports, so a server can receive the cookie of another one beside its own.
  const Case cases[] = {
      {"vellmora-1=abc", "abc"}, {"x=1; vellmora-1=abc; y=2", "abc"},
      {"xvellmora-1=abc", ""},   {"vellmora-10=abc", ""},
      {"vellmora-1", ""},        {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CookieValue(c.header, "vellmora-1"), c.value) << c.header;
}

}  // namespace
}  // namespace vellmora::serve
