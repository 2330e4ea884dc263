// The page `serve --open` hands to the browser in place of the address with
// its token: in the runtime folder, the user's alone, forwarding to the
// address, written as a new file whatever was at its name, and removed with
// the server.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
// after windows.h
#include <aclapi.h>
#include <sddl.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/path_text.hpp"
#include "serve/forwarding_page.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora::testing {
namespace {

// Holds no character that HTML would escape, so the tests can search the page for it as it stands.
const std::string kAddress = "http://127.4.5.6:41877/?token=" + std::string(64, 'a');

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

#ifdef _WIN32

// The variable that names the user's temporary folder first.
constexpr const char* kFolderVariable = "TMP";

void SetVariable(const char* name, const char* value) {
  _putenv_s(name, value ? value : "");  // empty: unset
}

std::string ProcessNumber() {
  return std::to_string(GetCurrentProcessId());
}

// Whether the file at `path` lets in the user this process runs as and no
// one else, with nothing taken from its folder: one entry that allows.
bool TheUsersAlone(const std::string& path) {
  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::wstring name = PathFromText(path).wstring();
  if (GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &acl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(descriptor, &control, &revision);
  bool alone = acl != nullptr && (control & SE_DACL_PROTECTED) != 0 && acl->AceCount == 1;
  void* entry = nullptr;
  if (alone && GetAce(acl, 0, &entry)) {
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    unsigned char user[256] = {};
    DWORD size = sizeof user;
    alone = allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
            GetTokenInformation(token, TokenUser, user, size, &size) &&
            EqualSid(const_cast<DWORD*>(&allowed->SidStart),
                     reinterpret_cast<TOKEN_USER*>(user)->User.Sid);
    CloseHandle(token);
  }
  LocalFree(descriptor);
  return alone;
}

// Wine gives back an access list made from the file's Unix mode, not the
// one the file was created with: there the page's list cannot be seen.
bool KeepsAccessLists() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr;
}

#else

constexpr const char* kFolderVariable = "XDG_RUNTIME_DIR";

bool KeepsAccessLists() {
  return true;
}

void SetVariable(const char* name, const char* value) {
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

std::string ProcessNumber() {
  return std::to_string(getpid());
}

bool TheUsersAlone(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         (status.st_mode & 0777) == 0600;
}

#endif

// The folder the page is written in (XDG_RUNTIME_DIR; on Windows the
// temporary folder by TMP) set to `value` (unset for null) while the object
// lives.
class RuntimeFolder {
 public:
  explicit RuntimeFolder(const char* value) {
    if (const char* was = std::getenv(kFolderVariable)) was_ = was;
    SetVariable(kFolderVariable, value);
  }
  ~RuntimeFolder() { SetVariable(kFolderVariable, was_.empty() ? nullptr : was_.c_str()); }
  RuntimeFolder(const RuntimeFolder&) = delete;
  RuntimeFolder& operator=(const RuntimeFolder&) = delete;

 private:
  std::string was_;
};

TEST(ForwardingPage, IsTheUsersAloneForwardsToTheAddressAndGoesWithTheServer) {
  TempFolder parent;
  // A folder whose name a URL would read otherwise: its page's URL encodes it.
  const std::string runtime_path = TextOfPath(PathFromText(parent.path()) / "run #1 %");
  std::filesystem::create_directories(PathFromText(runtime_path));
  const RuntimeFolder set(runtime_path.c_str());
  std::string error;
  std::string path;
  {
    const auto page = serve::ForwardingPage::Write(kAddress, error);
    ASSERT_TRUE(page) << error;
    path = page->path();
    EXPECT_TRUE(
        std::filesystem::equivalent(PathFromText(path).parent_path(), PathFromText(runtime_path)));
    const std::string url = page->Url();
    EXPECT_TRUE(url.starts_with("file:///")) << url;
    EXPECT_NE(url.find("/run%20%231%20%25/"), std::string::npos) << url;
    EXPECT_EQ(url.find_first_of(" #\\"), std::string::npos) << url;
    if (KeepsAccessLists()) {
      EXPECT_TRUE(TheUsersAlone(path));
    }
    const std::string text = Read(path);
    EXPECT_NE(text.find("content=\"0;url=" + kAddress + "\""), std::string::npos) << text;
    EXPECT_NE(text.find("href=\"" + kAddress + "\""), std::string::npos) << text;
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ForwardingPage, WhatWasAtItsNameIsReplacedNotWrittenThrough) {
  TempFolder runtime, elsewhere;
  const RuntimeFolder set(runtime.path().c_str());
  const std::string name = "vellmora-serve-" + ProcessNumber() + ".html";
  const std::string target = elsewhere.path() + "/kept";
  std::ofstream(target) << "kept";
  std::error_code linked;
  std::filesystem::create_symlink(target, PathFromText(runtime.path() + "/" + name), linked);
  if (linked) {
    // Wine makes no symbolic link: a file left at the name stands for it.
    std::ofstream(runtime.path() + "/" + name) << "left";
  }
  std::string error;
  const auto page = serve::ForwardingPage::Write(kAddress, error);
  ASSERT_TRUE(page) << error;
  EXPECT_TRUE(std::filesystem::equivalent(PathFromText(page->path()),
                                          PathFromText(runtime.path() + "/" + name)));
  EXPECT_FALSE(std::filesystem::is_symlink(PathFromText(page->path())));
  EXPECT_NE(Read(page->path()).find(kAddress), std::string::npos);
  if (KeepsAccessLists()) {
    EXPECT_TRUE(TheUsersAlone(page->path()));
  }
  EXPECT_EQ(Read(target), "kept");
}

TEST(ForwardingPage, IsNotWrittenWithoutARuntimeFolderOrForAnOddAddress) {
  TempFolder runtime;
  struct Case {
    const char* label;
    const char* runtime;
    std::string address;
  };
  const Case cases[] = {
#ifndef _WIN32
      // Windows always names a temporary folder.
      {"no runtime folder", nullptr, kAddress},
      {"a relative runtime folder", "run/user", kAddress},
#endif
      {"a quote in the address", runtime.path().c_str(), kAddress + "\"><script>"},
      {"not http", runtime.path().c_str(), "javascript:alert(1)"},
  };
  for (const Case& c : cases) {
    const RuntimeFolder set(c.runtime);
    std::string error;
    EXPECT_FALSE(serve::ForwardingPage::Write(c.address, error)) << c.label;
    EXPECT_FALSE(error.empty()) << c.label;
  }
  EXPECT_TRUE(std::filesystem::is_empty(runtime.path()));
}

}  // namespace
}  // namespace vellmora::testing
