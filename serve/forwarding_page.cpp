#include "serve/forwarding_page.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/write_all.hpp"

namespace vellmora::serve {

namespace {

// A server's address (http://HOST:PORT/?token=HEX) holds nothing that
// would need escaping in the page's HTML: visible ASCII but quotes, angle
// brackets and ampersands.
bool PlainAddress(const std::string& address) {
  if (address.rfind("http://", 0) != 0) return false;
  for (const char c : address) {
    if (c <= ' ' || c > '~' || std::strchr("\"'<>&", c) != nullptr) return false;
  }
  return true;
}

// Creates `path` for the user alone; a file or link already there (left by
// an earlier process of the same id) is removed first, never written
// through.
int CreatePrivate(const std::string& path) {
  for (int tries = 0; tries < 2; ++tries) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
    unlink(path.c_str());
  }
  return -1;
}

}  // namespace

std::unique_ptr<ForwardingPage> ForwardingPage::Write(const std::string& address,
                                                      std::string& error) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] != '/') {
    error = "XDG_RUNTIME_DIR is not set";
    return nullptr;
  }
  if (!PlainAddress(address)) {
    error = "the address holds characters a server's address does not";
    return nullptr;
  }
  const std::string path =
      std::string(runtime) + "/vellmora-serve-" + std::to_string(getpid()) + ".html";
  const int fd = CreatePrivate(path);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  const std::string page =
      "<!DOCTYPE html>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"refresh\" content=\"0;url=" +
      address + "\">\n<title>vellmora</title>\n<a href=\"" + address +
      "\">Open the collection</a>\n";
  std::unique_ptr<ForwardingPage> written(new ForwardingPage(path));
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(page.data()), page.size());
  const OutcomeRecord wrote = WriteAll(fd, WritePieces(&bytes, 1), path);
  if (close(fd) != 0 && wrote.ok()) {
    error = path + ": " + std::strerror(errno);
    return nullptr;  // the page removed as `written` goes
  }
  if (!wrote.ok()) {
    error = OutcomeText(wrote);
    return nullptr;
  }
  return written;
}

ForwardingPage::~ForwardingPage() {
  unlink(path_.c_str());
}

}  // namespace vellmora::serve
