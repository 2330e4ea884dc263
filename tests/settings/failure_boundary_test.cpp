// The settings reader's no-throw boundary: the viewer reads its one setting
// while its main window is created, so a fault anywhere in a read (memory
// running out, a provider or file system error) must end in the default and
// a failure status, with every opened key closed, and never in an exception.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "settings/file_search.hpp"
#include "settings/read_value.hpp"
#include "settings/provider.hpp"
#include "settings/wine_prefix.hpp"
#include "tests/settings/fake_provider.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora::settings {
namespace {

using testing::FakeProvider;
using Calls = std::vector<std::string>;

constexpr uint32_t kHKLM = 0x80000002u;
const std::string kSims = "Software\\Maxis\\The Sims\\";
const std::string kOpenSims = "open 80000002 " + kSims;
const std::string kIni = "/games/sims.ini";
const std::string kNoName = "No Name";

// Makes the exception without throwing it, so that the fake can hold it until the chosen call. The
// table keeps these functions rather than finished exceptions, and each test makes its own.
std::exception_ptr OutOfMemory() {
  return std::make_exception_ptr(std::bad_alloc());
}

std::exception_ptr ProviderError() {
  return std::make_exception_ptr(std::runtime_error("provider failed"));
}

std::exception_ptr FileSystemError() {
  return std::make_exception_ptr(
      std::filesystem::filesystem_error("cannot list", std::make_error_code(std::errc::io_error)));
}

void SimsText(FakeProvider& p) {
  // 13 characters and the ending zero make 14 bytes, the size that the second query of a text read
  // shows in the log.
  p.AddValue(kHKLM, kSims, "InstallPath", FakeProvider::TextWithZero("C:\\Games\\Sims"));
}

void SimsKeyOnly(FakeProvider& p) {
  // operator[] creates the key with no values: it opens, and a query in it finds nothing.
  p.keys[{kHKLM, kSims}];
}

void IniFile(FakeProvider& p) {
  p.files.insert(kIni);
  p.profile["Settings/InstallPath"] = "C:\\Sims";
}

struct FaultCase {
  const char* name;
  std::function<void(FakeProvider&)> setup;
  std::string root, type;
  std::string fault_at;
  std::function<std::exception_ptr()> fault;
  int32_t status;
  Calls calls;
};

// gtest prints a case with this in its messages; without it a failure would show the struct's raw
// bytes.
std::ostream& operator<<(std::ostream& out, const FaultCase& c) {
  return out << c.name;
}

class ReadRegValueFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ReadRegValueFaults, EndInTheDefaultAndAStatus) {
  const FaultCase& c = GetParam();
  FakeProvider provider;
  c.setup(provider);
  provider.fault_at = c.fault_at;
  provider.fault = c.fault();
  // No case expects this number, so a slot left unwritten fails the comparison below.
  RegValue slot = int32_t{-12345};
  int32_t status = -1;
  const std::string key_path = c.root == kIni ? "Settings" : kSims;
  EXPECT_NO_THROW(
      status = ReadRegValue(provider, c.root, key_path, "InstallPath", c.type, kNoName, slot));
  EXPECT_EQ(status, c.status);
  // Every case expects the text default, also when a number type was asked for: the default is
  // handed over unconverted.
  EXPECT_EQ(slot, RegValue(kNoName)) << "slot holds " << ValueText(slot);
  EXPECT_EQ(provider.calls, c.calls);
  EXPECT_EQ(provider.open_keys, 0) << "a key was left open";
  // The fake clears its fault as it throws it, so one still set means that the read never made the
  // call the case is about.
  EXPECT_EQ(provider.fault, nullptr) << "the fault was never reached";
}

// A text read queries twice, first with size 0 for the length and then with 14, while D offers 4
// bytes and B offers 2. When the close fails after a good read, the value is already there and the
// default must still win. Type X opens and closes the key without a query. The status depends on
// the fault: memory running out has its own code, the other exceptions share kErrorInternal, and a
// fault in the file search gives kStatusNotCalled whichever of the two it was.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadRegValueFaults,
    ::testing::Values(
        FaultCase{"OutOfMemoryInTheOpen", SimsText, "HKLM", "S", "open", OutOfMemory,
                  kErrorNotEnoughMemory, Calls{kOpenSims}},
        FaultCase{"FileSystemErrorInTheOpen", SimsText, "HKLM", "S", "open", FileSystemError,
                  kErrorInternal, Calls{kOpenSims}},
        FaultCase{"OutOfMemoryInATextQueryClosesTheKey", SimsText, "HKLM", "S", "query",
                  OutOfMemory, kErrorNotEnoughMemory,
                  Calls{kOpenSims, "query InstallPath 0", "close"}},
        FaultCase{"ProviderErrorInANumberQueryClosesTheKey", SimsText, "HKLM", "D", "query",
                  ProviderError, kErrorInternal, Calls{kOpenSims, "query InstallPath 4", "close"}},
        FaultCase{"FailingCloseAfterAReadKeepsTheDefault", SimsText, "HKLM", "S", "close",
                  OutOfMemory, kErrorNotEnoughMemory,
                  Calls{kOpenSims, "query InstallPath 0", "query InstallPath 14", "close"}},
        FaultCase{"FailingCloseAfterAFailedQuery", SimsKeyOnly, "HKLM", "B", "close", ProviderError,
                  kErrorInternal, Calls{kOpenSims, "query InstallPath 2", "close"}},
        FaultCase{"FailingCloseOfAKeyWithoutQuery", SimsText, "HKLM", "X", "close", FileSystemError,
                  kErrorInternal, Calls{kOpenSims, "close"}},
        // A file search that fails finds no file: the root is not recognised.
        FaultCase{"FailingFileSearchFindsNoRoot", IniFile, kIni, "S", "find", FileSystemError,
                  kStatusNotCalled, Calls{"find " + kIni}},
        FaultCase{"OutOfMemoryInTheFileSearch", IniFile, kIni, "S", "find", OutOfMemory,
                  kStatusNotCalled, Calls{"find " + kIni}},
        FaultCase{"OutOfMemoryInAProfileText", IniFile, kIni, "S", "profile-string", OutOfMemory,
                  kErrorNotEnoughMemory,
                  Calls{"find " + kIni, "profile-string " + kIni +
                                            " [Settings] InstallPath default=No Name size=255"}},
        FaultCase{
            "FileSystemErrorInAProfileInteger", IniFile, kIni, "D", "profile-int", FileSystemError,
            kErrorInternal,
            Calls{"find " + kIni, "profile-int " + kIni + " [Settings] InstallPath default=0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder that cannot be listed: the file search finds nothing in it and a
// folder below it does not resolve, without an exception.
TEST(FolderLoops, FolderThatCannotBeListed) {
#ifdef _WIN32
  GTEST_SKIP() << "needs POSIX permissions";
#else
  // Permissions do not hold root back, so the listing would succeed and the test would prove
  // nothing.
  if (geteuid() == 0) GTEST_SKIP() << "root lists every folder";
  vellmora::testing::TempFolder prefix;
  const std::filesystem::path drive = std::filesystem::path(prefix.path()) / "drive_c";
  std::filesystem::create_directories(drive / "Games");
  // Matches the pattern below, so an empty result can only come from the listing that fails.
  prefix.Write("drive_c/Games/settings.ini", {'x'});
  std::filesystem::create_directories(std::filesystem::path(prefix.path()) / "dosdevices");
  // The link's target is relative to dosdevices, and C: in the path below goes through it to
  // drive_c.
  std::filesystem::create_directory_symlink("../drive_c",
                                            std::filesystem::path(prefix.path()) / "dosdevices/c:");
  std::filesystem::permissions(drive / "Games", std::filesystem::perms::none);
  std::string found = "unchanged";
  std::optional<std::string> resolved = "unchanged";
  EXPECT_NO_THROW(found = FindMatchingFile((drive / "Games/*.ini").string()));
  EXPECT_NO_THROW(resolved = ResolveInPrefix(prefix.path(), "C:\\Games\\SUB"));
  // Given back before the checks, so that the temporary folder can be emptied and removed
  // afterwards.
  std::filesystem::permissions(drive / "Games", std::filesystem::perms::owner_all);
  EXPECT_EQ(found, "");
  EXPECT_EQ(resolved, std::nullopt);
#endif
}

}  // namespace
}  // namespace vellmora::settings
