#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellmora::win32 {

// The program's text (UTF-8) as the wide text of the Win32 functions. Text
// that is not valid UTF-8 (the system's own messages, paths in the 8-bit
// code page) is taken as 8-bit text of the ANSI code page instead.
std::wstring Wide(std::string_view text);

// Wide text of the Win32 functions as the program's UTF-8 text.
std::string Utf8(std::wstring_view text);

// A path chosen by the user as the reading routines open it, the 8-bit text
// of the ANSI code page; nothing when that code page cannot hold every
// character of it.
std::optional<std::string> AnsiPath(const std::wstring& path);

}  // namespace vellmora::win32
