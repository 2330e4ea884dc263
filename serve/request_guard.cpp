#include "serve/request_guard.hpp"

#include "base/case_fold.hpp"

namespace vellmora::serve {

std::vector<std::string> AllowedHosts(const std::string& listen, int port) {
  const std::string suffix = ":" + std::to_string(port);
  std::vector<std::string> hosts = {"127.0.0.1" + suffix, "localhost" + suffix};
  const bool ipv6 = listen.find(':') != std::string::npos;
  hosts.push_back((ipv6 ? "[" + listen + "]" : listen) + suffix);
  return hosts;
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

std::string TokenCookie(int port, const std::string& token) {
  return CookieName(port) + "=" + token + "; Path=/; HttpOnly; SameSite=Strict";
}

}  // namespace vellmora::serve
