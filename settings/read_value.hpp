#pragma once

// The start-up settings lookup: reads one named value from the registry or
// from a profile (INI) file. Plain C++, no Qt.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace vellmora::settings {

// The caller's result slot: text, a boolean or a 32-bit signed integer.
using RegValue = std::variant<std::string, bool, int32_t>;

// The predefined registry root named by `root` (upper-cased: HKCU, HKLM, HKU,
// HKDD, HKCC, HKCR), 1 when `root` is the path of an existing file (a
// profile file), 0 when it is neither (or when the file search fails).
uint32_t RootKeyFromName(const std::string& root) noexcept;

// Reads one value through the platform's registry or profile functions. The
// slot first receives the default; a successful read overwrites it. Returns
// 99 for an unrecognised root, 0 after any profile read, and otherwise the
// code of the last registry function called (0, or e.g. 2 or 234). It runs
// while the main window is created, so nothing is thrown: a read that fails
// inside the reader leaves the default and returns 8 when memory ran out
// (ERROR_NOT_ENOUGH_MEMORY) and 1359 for anything else (ERROR_INTERNAL_ERROR).
int32_t ReadRegValue(std::string root, std::string key_path, std::string value_name,
                     std::string type, RegValue default_value, RegValue& result) noexcept;

// The game's installation folder, empty until the start-up read.
extern std::string SimsPath;

// What a text slot receives from `value` ("true"/"false", decimal integers).
std::string ValueText(const RegValue& value);

// Where a folder text formed by the program (a Windows path such as
// "C:\\Games\\The Sims\\downloads") lies on this machine, or nullopt when it does not resolve.
// Windows: the text itself when that folder exists. Elsewhere: through the Wine prefix's
// dosdevices drive links, each component matched without regard to case.
// Nothing is thrown: a failure on the way (a folder that cannot be listed,
// memory) means the folder does not resolve.
std::optional<std::string> ResolveFolder(const std::string& windows_path) noexcept;

}  // namespace vellmora::settings
