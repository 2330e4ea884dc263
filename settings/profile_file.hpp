#pragma once

// Our reader of profile (INI) files for platforms without the Windows profile
// functions, with the behaviour of those functions that the value reader
// relies on: section and key names compared without regard to case, spaces
// around names and values trimmed, one pair of enclosing quotes removed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellmora::settings {

// The value of `key` in the first section named `section` of the profile
// text `file_text`, as 8-bit text; nullopt when there is no such key (a line
// without "=" names no key). Names are UTF-8; the file is 8-bit text, or
// UTF-8 when it starts with a UTF-8 byte-order mark.
std::optional<std::string> FindProfileValue(std::string_view file_text, std::string_view section,
                                            std::string_view key);

// GetPrivateProfileString on the file at `path` (its name found without
// regard to case, ExistingFilePath): copies the value (or the
// default, without its trailing spaces, when the key is missing) into
// `buffer` of `size` characters, at most size - 1 of them and a zero, and
// returns the count copied without the zero.
uint32_t ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                           std::string_view default_text, char* buffer, uint32_t size);

// GetPrivateProfileInt on the file at `path` (found as ReadProfileString finds
// it): the value read as an optional
// sign and the decimal digits that follow (0 when there are none), or
// `default_value` when the key is missing or its value is empty.
uint32_t ReadProfileInt(const std::string& path, std::string_view section, std::string_view key,
                        int32_t default_value);

// The integer of a profile value: leading spaces, an optional sign, then the
// decimal digits up to the first other character, modulo 2^32.
uint32_t ProfileIntFromText(std::string_view value);

}  // namespace vellmora::settings
