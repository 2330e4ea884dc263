#include "settings/startup_folder.hpp"

#include "settings/read_value.hpp"

namespace vellmora::settings {

namespace {
constexpr const char* kRoot = "HKLM";
constexpr const char* kKeyPath = "Software\\Maxis\\The Sims\\";
constexpr const char* kValueName = "InstallPath";
constexpr const char* kNoName = "No Name";
constexpr const char* kDownloads = "downloads";
}  // namespace

StartupFolder LookUpStartupFolder() noexcept {
  StartupFolder out;
  try {
    RegValue slot;
    out.status = ReadRegValue(kRoot, kKeyPath, kValueName, "S", std::string(kNoName), slot);
    SimsPath = ValueText(slot);
    out.initial_folder = SimsPath + "\\" + kDownloads;
    out.resolved = ResolveFolder(out.initial_folder);
  } catch (...) {
    // Only the texts above can fail to be made (memory): the dialog then
    // starts where the platform chooses.
    out.resolved.reset();
  }
  return out;
}

}  // namespace vellmora::settings
