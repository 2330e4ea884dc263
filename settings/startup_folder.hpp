#pragma once

// The viewer's start-up lookup, shared by every window toolkit and by
// `vellmora locate`: the game's installation folder from the registry, and
// the folder below it where the open-file dialog starts.

#include <cstdint>
#include <optional>
#include <string>

namespace vellmora::settings {

struct StartupFolder {
  int32_t status = 0;                   // ReadRegValue's status for InstallPath
  std::string initial_folder;           // SimsPath, "\" and "downloads", as plain text
  std::optional<std::string> resolved;  // where that folder lies here, if it does
};

// Reads InstallPath of the game's key into SimsPath ("No Name" when it
// cannot) and forms the dialog's initial folder from it. Never throws.
StartupFolder LookUpStartupFolder() noexcept;

}  // namespace vellmora::settings
