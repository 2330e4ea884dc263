#include "serve/forwarding_page.hpp"

#ifdef _WIN32
#include <windows.h>
// after windows.h
#include <sddl.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <cstdlib>
#include <cstring>
#include <optional>

#include "base/path_text.hpp"
#include "base/user_sid.hpp"
#include "base/write_all.hpp"
#include "index/index_paths.hpp"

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

#ifdef _WIN32

using PageFile = HANDLE;
const PageFile kNoFile = INVALID_HANDLE_VALUE;

// The user's own temporary folder (TMP, else TEMP, else the profile's),
// with its separator at the end.
std::optional<std::string> RuntimeFolder(std::string& error) {
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD size = GetTempPathW(MAX_PATH + 1, folder);
  if (size == 0 || size > MAX_PATH) {
    error = "the system names no temporary folder";
    return std::nullopt;
  }
  return TextOfPath(std::filesystem::path(folder));
}

std::string ProcessNumber() {
  return std::to_string(GetCurrentProcessId());
}

std::string SystemReason() {
  return "Windows error " + std::to_string(GetLastError());
}

// Creates `path` for the user alone: an access list of one entry, all
// access for the user, and none taken from the folder (as mode 0600). A
// file or link already there (left by an earlier process of the same id) is
// removed first, never written through.
PageFile CreatePrivate(const std::string& path) {
  const std::wstring user = CurrentUserSid();
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (user.empty() ||
      !ConvertStringSecurityDescriptorToSecurityDescriptorW(
          (L"D:P(A;;FA;;;" + user + L")").c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
    return kNoFile;
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  const std::wstring name = PathFromText(path).wstring();
  PageFile file = kNoFile;
  for (int tries = 0; tries < 2; ++tries) {
    file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file != kNoFile || GetLastError() != ERROR_FILE_EXISTS) break;
    DeleteFileW(name.c_str());
  }
  const DWORD failure = GetLastError();
  LocalFree(descriptor);
  SetLastError(failure);
  return file;
}

bool ClosePage(PageFile file) {
  return CloseHandle(file) != 0;
}

void RemovePage(const std::string& path) {
  DeleteFileW(PathFromText(path).c_str());
}

#else

using PageFile = int;
const PageFile kNoFile = -1;

// XDG_RUNTIME_DIR, with a separator at the end.
std::optional<std::string> RuntimeFolder(std::string& error) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] != '/') {
    error = "XDG_RUNTIME_DIR is not set";
    return std::nullopt;
  }
  return std::string(runtime) + "/";
}

std::string ProcessNumber() {
  return std::to_string(getpid());
}

std::string SystemReason() {
  return std::strerror(errno);
}

// Creates `path` for the user alone; a file or link already there (left by
// an earlier process of the same id) is removed first, never written
// through.
PageFile CreatePrivate(const std::string& path) {
  for (int tries = 0; tries < 2; ++tries) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
    unlink(path.c_str());
  }
  return kNoFile;
}

bool ClosePage(PageFile fd) {
  return close(fd) == 0;
}

void RemovePage(const std::string& path) {
  unlink(path.c_str());
}

#endif

}  // namespace

std::unique_ptr<ForwardingPage> ForwardingPage::Write(const std::string& address,
                                                      std::string& error) {
  const std::optional<std::string> folder = RuntimeFolder(error);
  if (!folder) return nullptr;
  if (!PlainAddress(address)) {
    error = "the address holds characters a server's address does not";
    return nullptr;
  }
  const std::string path = *folder + "vellmora-serve-" + ProcessNumber() + ".html";
  const PageFile file = CreatePrivate(path);
  if (file == kNoFile) {
    error = path + ": " + SystemReason();
    return nullptr;
  }
  const std::string page =
      "<!DOCTYPE html>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"refresh\" content=\"0;url=" +
      address + "\">\n<title>vellmora</title>\n<a href=\"" + address +
      "\">Open the collection</a>\n";
  std::unique_ptr<ForwardingPage> written(new ForwardingPage(path));
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(page.data()), page.size());
  const OutcomeRecord wrote = WriteAll(file, WritePieces(&bytes, 1), path);
  if (!ClosePage(file) && wrote.ok()) {
    error = path + ": " + SystemReason();
    return nullptr;  // the page removed as `written` goes
  }
  if (!wrote.ok()) {
    error = OutcomeText(wrote);
    return nullptr;
  }
  return written;
}

std::string ForwardingPage::Url() const {
  // Percent-encoded: a runtime or temporary folder may have a space, "#"
  // or "%" in its name, which a browser would read as a URL's own.
  return index::FileUri(path_);
}

ForwardingPage::~ForwardingPage() {
  RemovePage(path_);
}

}  // namespace vellmora::serve
