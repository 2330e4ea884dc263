#pragma once

// The checks every request to the web app passes before it is answered: the
// Host header names the server (no page of another site reaches it through
// a name that resolves to this machine), and the request carries the token,
// as the cookie a first visit with ?token= sets.

#include <string>
#include <string_view>
#include <vector>

namespace vellmora::serve {

// The Host values the server answers to: 127.0.0.1:PORT, localhost:PORT
// and the listening address with the port (an IPv6 address in brackets).
std::vector<std::string> AllowedHosts(const std::string& listen, int port);

// Whether `host` is one of `allowed` (letter case ignored).
bool HostAllowed(std::string_view host, const std::vector<std::string>& allowed);

// The value of the cookie `name` in a Cookie header; empty when absent.
std::string CookieValue(std::string_view header, std::string_view name);

// The cookie's name for the server on `port`: two servers on one machine
// each keep their own, since a browser keeps cookies by host, not by port.
std::string CookieName(int port);

// The Set-Cookie value that keeps the token: only for this server's
// requests, never for a script's eyes or another site's requests.
std::string TokenCookie(int port, const std::string& token);

}  // namespace vellmora::serve
