/*
 * Answers or passes a parsed request before it reaches the routes. Check runs its tests in a fixed
 * order and the first that fails sets the status; it only reads what the constructor stored. The
 * free functions work in pairs that must keep one format: AllowedHosts builds the strings
 * HostAllowed compares whole, and TokenCookie writes under CookieName the value that HasToken
 * reads back through CookieValue.
 */
#include "serve/request_guard.hpp"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#endif

#include <cctype>

#include "base/case_fold.hpp"
#include "serve/token.hpp"

namespace vellmora::serve {

namespace {

// The headers cpp-httplib adds to each request it parses: the two ends'
// addresses and ports. They are not the client's and do not count in its
// bounds.
constexpr const char* kLibraryHeaders[] = {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR",
                                           "LOCAL_PORT"};

bool IsLibraryHeader(const std::string& name) {
  for (const char* added : kLibraryHeaders) {
    if (name == added) return true;
  }
  return false;
}

// The client's headers within their count and bytes. The library adds its
// own after the client's (a client may send headers of the same names,
// which count): the last of each such name is the library's.
bool HeadersWithinBounds(const httplib::Headers& headers) {
  size_t count = 0, bytes = 0;
  for (auto at = headers.begin(); at != headers.end(); ++at) {
    const auto next = std::next(at);
    // Equal names sit side by side in the map: of two REMOTE_ADDR entries the first sees its own
    // name next and is counted, the second is skipped.
    const bool last_of_name = next == headers.end() || next->first != at->first;
    if (last_of_name && IsLibraryHeader(at->first)) continue;
    ++count;
    bytes += at->first.size() + at->second.size() + 4;
  }
  return count <= kMostHeaders && bytes <= kMostHeaderBytes;
}

}  // namespace

RequestGuard::RequestGuard(std::string token, std::vector<std::string> hosts, int port)
    : token_(std::move(token)), hosts_(std::move(hosts)), port_(port) {}

std::optional<GuardAnswer> RequestGuard::Check(const httplib::Request& req) const {
  if (!HeadersWithinBounds(req.headers)) return GuardAnswer{431, {}};
  // Two Host headers name no one server (RFC 9112, 3.2).
  if (req.get_header_value_count("Host") > 1) return GuardAnswer{400, {}};
  // A missing Host reads as empty and ends here too, since each entry AllowedHosts builds holds at
  // least a colon and a port.
  if (!HostAllowed(req.get_header_value("Host"), hosts_)) return GuardAnswer{403, {}};
  // Comes before the cookie test because a first visit has no cookie yet. A wrong token here gives
  // 403 even when the cookie is right.
  if (req.path == "/" && req.has_param("token") && req.method == "GET") {
    if (!SameToken(req.get_param_value("token"), token_)) return GuardAnswer{403, {}};
    return GuardAnswer{303, {{"Location", "/"}, {"Set-Cookie", TokenCookie(port_, token_)}}};
  }
  // Tested before the method, so a POST without the token gets 403, not 405.
  if (!HasToken(req)) return GuardAnswer{403, {}};
  if (req.method != "GET" && req.method != "HEAD") {
    return GuardAnswer{405, {{"Allow", "GET, HEAD"}}};
  }
  if (req.path == "/api/objects") {
    // `q` may be repeated; each value is held to the bound by itself, so it does not matter which
    // one a route reads.
    const auto [first, last] = req.params.equal_range("q");
    for (auto at = first; at != last; ++at) {
      if (SearchWordCount(at->second) > kMostSearchWords) return GuardAnswer{400, {}};
    }
  }
  return std::nullopt;
}

// Counts the starts of runs: "foo_bar 12" gives 3, as '_' and the space both end a word.
size_t SearchWordCount(std::string_view text) {
  size_t words = 0;
  bool in_word = false;
  for (const char c : text) {
    // A plain char may be negative past ASCII, which would fail the 0x80 test and is undefined for
    // std::isalnum.
    const auto byte = static_cast<unsigned char>(c);
    const bool word_byte = byte >= 0x80 || std::isalnum(byte);
    if (word_byte && !in_word) ++words;
    in_word = word_byte;
  }
  return words;
}

bool RequestGuard::HasToken(const httplib::Request& req) const {
  const std::string cookie = CookieValue(req.get_header_value("Cookie"), CookieName(port_));
  return SameToken(cookie, token_);
}

namespace {

// HOST:PORT, an IPv6 address in brackets.
std::string WithPort(const std::string& host, int port) {
  // Hosts come here without a port, so a colon can only mean IPv6: "::1" with 8080 gives
  // "[::1]:8080".
  const bool ipv6 = host.find(':') != std::string::npos;
  return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

bool IsLabel(std::string_view label) {
  constexpr size_t kLongestLabel = 63;
  if (label.empty() || label.size() > kLongestLabel) return false;
  if (label.front() == '-' || label.back() == '-') return false;
  for (const char c : label) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> AllowedHosts(const std::string& listen, int port,
                                      const std::vector<std::string>& names) {
  std::vector<std::string> hosts = {WithPort("127.0.0.1", port), WithPort("localhost", port),
                                    WithPort(listen, port)};
  for (const std::string& name : names) hosts.push_back(WithPort(name, port));
  return hosts;
}

bool ListensEverywhere(const std::string& address) {
  return address == "0.0.0.0" || address == "::";
}

std::string AddressHost(const std::string& listen, int port,
                        const std::vector<std::string>& names) {
  return WithPort(ListensEverywhere(listen) && !names.empty() ? names.front() : listen, port);
}

bool IsHostName(std::string_view name) {
  constexpr size_t kLongestName = 253;
  const std::string text(name);
  in6_addr v6{};
  if (text.find(':') != std::string::npos) {
    return inet_pton(AF_INET6, text.c_str(), &v6) == 1;
  }
  if (name.empty() || name.size() > kLongestName) return false;
  size_t start = 0;
  while (true) {
    const size_t dot = name.find('.', start);
    // For "a." the second round starts at the end of the text and gets an empty label, which
    // IsLabel refuses; "a..b" fails the same way.
    if (!IsLabel(name.substr(start, dot == std::string_view::npos ? dot : dot - start))) {
      return false;
    }
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

bool HostAllowed(std::string_view host, const std::vector<std::string>& allowed) {
  for (const std::string& name : allowed) {
    if (host.size() == name.size() && SameFolded(host, name)) return true;
  }
  return false;
}

std::string CookieValue(std::string_view header, std::string_view name) {
  size_t at = 0;
  while (at < header.size()) {
    size_t end = header.find(';', at);
    if (end == std::string_view::npos) end = header.size();
    std::string_view pair = header.substr(at, end - at);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    // The longer size keeps the index in range, and the '=' must follow at once: a search for
    // vellmora-80 passes over vellmora-8080=x.
    if (pair.size() > name.size() && pair.substr(0, name.size()) == name &&
        pair[name.size()] == '=') {
      return std::string(pair.substr(name.size() + 1));
    }
    at = end + 1;
  }
  return {};
}

std::string CookieName(int port) {
  return "vellmora-" + std::to_string(port);
}

// The token goes in unescaped, so it must hold no ';', where CookieValue would cut it. With no
// Expires or Max-Age, the cookie lasts for the browser's session.
std::string TokenCookie(int port, const std::string& token) {
  return CookieName(port) + "=" + token + "; Path=/; HttpOnly; SameSite=Strict";
}

}  // namespace vellmora::serve
