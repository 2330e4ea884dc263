/*
 * Chooses the Wine prefix on first use and hands out the same path afterwards. The folder named by
 * WINEPREFIX is taken if it holds the marker file; otherwise a script fills a temporary one,
 * except on Windows builds, which throw.
 */
#include "tests/settings/wine_prefix_env.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "tests/support/temp_folder.hpp"

namespace vellmora::settings::testing {

namespace {

bool IsTestPrefix(const std::string& folder) {
  std::error_code ec;
  // The error_code overload makes a failed lookup count as false instead of throwing.
  return !folder.empty() && std::filesystem::exists(folder + "/vellmora-test-prefix", ec);
}

std::string PrefixFromEnvironment() {
  const char* prefix = std::getenv("WINEPREFIX");
  return prefix == nullptr ? std::string() : std::string(prefix);
}

#ifdef _WIN32
std::string HostFolder(const std::string& unix_path) {
  return !unix_path.empty() && unix_path[0] == '/' ? "Z:" + unix_path : unix_path;
}
#endif

// Makes a prefix in a temporary folder that lasts as long as the program.
std::string MakePrefix() {
#ifdef _WIN32
  throw std::runtime_error(
      "WINEPREFIX names no prefix made by scripts/make-test-prefix; run the Windows tests "
      "through scripts/test-windows");
#else
  static vellmora::testing::TempFolder folder;
  const std::string prefix = folder.path() + "/prefix";
  const std::string command = "'" VELLMORA_SOURCE_DIR "/scripts/make-test-prefix' '" + prefix + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot make " + prefix);
  // Programs started later inherit this, so the tool run by the tests reads the same prefix.
  setenv("WINEPREFIX", prefix.c_str(), 1);
  return prefix;
#endif
}

}  // namespace

const std::string& TestPrefix() {
  // If MakePrefix throws, the static stays uninitialised and the next call tries again.
  static const std::string prefix = [] {
    const std::string named = PrefixFromEnvironment();
#ifdef _WIN32
    if (IsTestPrefix(HostFolder(named))) return named;
#else
    if (IsTestPrefix(named)) return named;
#endif
    return MakePrefix();
  }();
  return prefix;
}

std::string TestPrefixFolder() {
#ifdef _WIN32
  return HostFolder(TestPrefix());
#else
  return TestPrefix();
#endif
}

}  // namespace vellmora::settings::testing
