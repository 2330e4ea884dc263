#pragma once

// The checks every request to the web app passes before any route: its
// headers within their bounds, one Host header that names the server (no
// page of another site reaches it through a name that resolves to this
// machine), the token (a first visit trades ?token= for the cookie), a
// method the app answers, and a search of at most kMostSearchWords words. Works on a parsed request
// alone, with no socket.

#include <httplib.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellmora::serve {

// Bounds on a request beyond those cpp-httplib keeps (8 KB for the request
// line and for each header line): the headers the client sent, and their
// bytes counted as name, value, ": " and the line's end.
inline constexpr size_t kMostHeaders = 64;
inline constexpr size_t kMostHeaderBytes = 16 * 1024;
inline constexpr size_t kLongestRequestLine = 8 * 1024;
// The most words a search (`q` of /api/objects) may hold: each word is one
// more look-up in the full-text index, and the search text's byte bound
// alone lets 256 of them through. Words counted as the index's tokenizer
// splits ASCII text: runs of letters, digits and bytes past ASCII.
inline constexpr size_t kMostSearchWords = 32;

// The guard's answer to a request it does not let through to the routes:
// the status, and the headers that go with it (the cookie, the way on, the
// methods allowed). The body is the server's error text for the status.
struct GuardAnswer {
  int status = 0;
  httplib::Headers headers;
};

class RequestGuard {
 public:
  // `hosts` are the Host values answered (AllowedHosts); `port` names the
  // cookie.
  RequestGuard(std::string token, std::vector<std::string> hosts, int port);

  // Nothing when the request goes on to the routes.
  std::optional<GuardAnswer> Check(const httplib::Request& req) const;

 private:
  bool HasToken(const httplib::Request& req) const;

  std::string token_;
  std::vector<std::string> hosts_;
  int port_;
};

// The Host values the server answers to: 127.0.0.1:PORT, localhost:PORT,
// the listening address and each of `names` (other names of this machine
// that the user allows), with the port (an IPv6 address in brackets).
std::vector<std::string> AllowedHosts(const std::string& listen, int port,
                                      const std::vector<std::string>& names = {});

// Whether `address` listens on every address of the machine (0.0.0.0, ::),
// which no other machine can ask for by that address.
bool ListensEverywhere(const std::string& address);

// The HOST:PORT of the address to open: the listening address, or when it
// is every address, the first of `names` (the listening address when there
// are none).
std::string AddressHost(const std::string& listen, int port, const std::vector<std::string>& names);

// Whether `name` can name this machine in a Host header: a host name (labels
// of ASCII letters, digits and '-', not starting or ending with '-', joined
// by dots, at most 253 bytes) or an IPv4 or IPv6 address; no port, no
// brackets, no spaces.
bool IsHostName(std::string_view name);

// The words of a search text, counted as for kMostSearchWords.
size_t SearchWordCount(std::string_view text);

// Whether `host` is one of `allowed` (letter case ignored).
bool HostAllowed(std::string_view host, const std::vector<std::string>& allowed);

// The value of the cookie `name` in a Cookie header; empty when absent.
std::string CookieValue(std::string_view header, std::string_view name);

// The cookie's name for the server on `port`: two servers on one address
// each keep their own, since a browser keeps cookies by host, not by port.
std::string CookieName(int port);

// The Set-Cookie value that keeps the token: only for this server's
// requests, never for a script's eyes or another site's requests.
std::string TokenCookie(int port, const std::string& token);

}  // namespace vellmora::serve
