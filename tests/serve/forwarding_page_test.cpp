// The page `serve --open` hands to the browser in place of the address with
// its token: in the runtime folder, the user's alone, forwarding to the
// address, written as a new file whatever was at its name, and removed with
// the server.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "serve/forwarding_page.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora::testing {
namespace {

// Holds no character that HTML would escape, so the tests can search the page for it as it stands.
const std::string kAddress = "http://127.4.5.6:41877/?token=" + std::string(64, 'a');

// Gives an empty string for a file that cannot be opened, the same as for an empty one.
std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// XDG_RUNTIME_DIR set to `value` (unset for null) while the object lives.
class RuntimeFolder {
 public:
  explicit RuntimeFolder(const char* value) {
    // Copied before the variable changes, since setenv may invalidate the pointer getenv gave.
    if (const char* was = std::getenv("XDG_RUNTIME_DIR")) was_ = was;
    if (value) {
      setenv("XDG_RUNTIME_DIR", value, 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }
  ~RuntimeFolder() {
    if (was_.empty()) {
      unsetenv("XDG_RUNTIME_DIR");
    } else {
      setenv("XDG_RUNTIME_DIR", was_.c_str(), 1);
    }
  }
  // A copy would put the variable back a second time, at the end of its own life.
  RuntimeFolder(const RuntimeFolder&) = delete;
  RuntimeFolder& operator=(const RuntimeFolder&) = delete;

 private:
  std::string was_;
};

TEST(ForwardingPage, IsTheUsersAloneForwardsToTheAddressAndGoesWithTheServer) {
  TempFolder runtime;
  // Declared after the folder, so destroyed before it: the variable is put back first.
  const RuntimeFolder set(runtime.path().c_str());
  std::string error;
  // Outside the block, so that the name outlives the page, whose destruction at the block's end
  // must remove the file.
  std::string path;
  {
    const auto page = serve::ForwardingPage::Write(kAddress, error);
    ASSERT_TRUE(page) << error;
    path = page->path();
    EXPECT_EQ(std::filesystem::path(path).parent_path(), runtime.path());
    EXPECT_EQ(page->Url(), "file://" + path);
    struct stat status {};
    // lstat does not follow a symbolic link, so a link at this name would fail the regular-file
    // check.
    ASSERT_EQ(lstat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    // The mask drops the file type bits; 0600 lets the owner read and write and gives group and
    // others nothing.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const std::string text = Read(path);
    EXPECT_NE(text.find("content=\"0;url=" + kAddress + "\""), std::string::npos) << text;
    EXPECT_NE(text.find("href=\"" + kAddress + "\""), std::string::npos) << text;
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ForwardingPage, WhatWasAtItsNameIsReplacedNotWrittenThrough) {
  TempFolder runtime, elsewhere;
  const RuntimeFolder set(runtime.path().c_str());
  // The page's name holds the process id, and the test runs in the same process, so it can put a
  // link there beforehand.
  const std::string path = runtime.path() + "/vellmora-serve-" + std::to_string(getpid()) + ".html";
  const std::string target = elsewhere.path() + "/kept";
  std::ofstream(target) << "kept";
  std::filesystem::create_symlink(target, path);
  std::string error;
  const auto page = serve::ForwardingPage::Write(kAddress, error);
  ASSERT_TRUE(page) << error;
  // Without this, a page written under another name would leave the link untested and the target
  // unchanged.
  EXPECT_EQ(page->path(), path);
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_EQ(Read(target), "kept");
}

TEST(ForwardingPage, IsNotWrittenWithoutARuntimeFolderOrForAnOddAddress) {
  TempFolder runtime;
  struct Case {
    const char* label;
    const char* runtime;
    std::string address;
  };
  // Each case has one thing wrong: the bad folders come with a good address, the bad addresses
  // with a usable folder.
  const Case cases[] = {
      {"no runtime folder", nullptr, kAddress},
      {"a relative runtime folder", "run/user", kAddress},
      {"a quote in the address", runtime.path().c_str(), kAddress + "\"><script>"},
      {"not http", runtime.path().c_str(), "javascript:alert(1)"},
  };
  for (const Case& c : cases) {
    const RuntimeFolder set(c.runtime);
    // New for each case, so that an earlier message cannot pass for this one's.
    std::string error;
    EXPECT_FALSE(serve::ForwardingPage::Write(c.address, error)) << c.label;
    EXPECT_FALSE(error.empty()) << c.label;
  }
  // The refused addresses had this folder to write into, so it also shows that a refusal leaves no
  // partial file.
  EXPECT_TRUE(std::filesystem::is_empty(runtime.path()));
}

}  // namespace
}  // namespace vellmora::testing
