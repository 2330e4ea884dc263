#pragma once

// The predefined registry roots that the value reader knows: their codes
// (the values of the Win32 HKEY_* handles) and the names a root text gives
// them.

#include <array>
#include <cstdint>
#include <string_view>

namespace vellmora::settings {

inline constexpr uint32_t kRootClassesRoot = 0x80000000u;    // HKEY_CLASSES_ROOT
inline constexpr uint32_t kRootCurrentUser = 0x80000001u;    // HKEY_CURRENT_USER
inline constexpr uint32_t kRootLocalMachine = 0x80000002u;   // HKEY_LOCAL_MACHINE
inline constexpr uint32_t kRootUsers = 0x80000003u;          // HKEY_USERS
inline constexpr uint32_t kRootCurrentConfig = 0x80000005u;  // HKEY_CURRENT_CONFIG
inline constexpr uint32_t kRootDynData = 0x80000006u;        // HKEY_DYN_DATA

struct RegistryRootName {
  std::string_view name;  // in upper case
  uint32_t code;
};

// The root names, compared in this order with the upper-cased root text; the
// first equal name gives the root. HKEY_PERFORMANCE_DATA has no name.
inline constexpr std::array<RegistryRootName, 6> kRegistryRootNames = {{
    {"HKCU", kRootCurrentUser},
    {"HKLM", kRootLocalMachine},
    {"HKU", kRootUsers},
    {"HKDD", kRootDynData},
    {"HKCC", kRootCurrentConfig},
    {"HKCR", kRootClassesRoot},
}};

}  // namespace vellmora::settings
