/*
 * Converts between the wide text of Win32 and 8-bit text, in UTF-8 or the ANSI code page. Each
 * conversion calls the system twice, first to measure and then to fill a string of exactly that
 * size. Lengths are passed explicitly, so no terminating null is counted in the results. Empty or
 * oversized input gives an empty string.
 */
#include "ui/win32/wide_text.hpp"

#include <windows.h>

#include <climits>

namespace vellmora::win32 {

namespace {

std::wstring ToWide(UINT code_page, DWORD flags, std::string_view text) {
  // The system call takes an int length and fails on zero, so both cases are settled before the
  // cast.
  if (text.empty() || text.size() > INT_MAX) return {};
  const int n =
      MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

// The 8-bit form of `text` in the ANSI code page; `lossy` tells whether a
// character had no exact byte.
std::string ToAnsi(std::wstring_view text, bool& lossy) {
  lossy = false;
  if (text.empty() || text.size() > INT_MAX) return {};
  BOOL used_default = FALSE;
  // Without WC_NO_BEST_FIT_CHARS a similar-looking character could be substituted without being
  // reported, and a path would then name a different file.
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(),
                                    static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string ansi(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                      ansi.data(), n, nullptr, &used_default);
  lossy = used_default != FALSE;
  return ansi;
}

}  // namespace

std::wstring Wide(std::string_view text) {
  std::wstring wide = ToWide(CP_UTF8, MB_ERR_INVALID_CHARS, text);
  // Strict decoding fails on invalid UTF-8 and yields an empty string, which for non-empty input
  // means a second try. A lone byte 0xE9, for example, is not valid UTF-8 and is read through the
  // ANSI code page instead.
  if (wide.empty() && !text.empty()) wide = ToWide(CP_ACP, 0, text);
  return wide;
}

std::string Utf8(std::wstring_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), n,
                      nullptr, nullptr);
  return utf8;
}

std::optional<std::string> AnsiPath(const std::wstring& path) {
  bool lossy = false;
  std::string ansi = ToAnsi(path, lossy);
  if (lossy) return std::nullopt;
  return ansi;
}

}  // namespace vellmora::win32
