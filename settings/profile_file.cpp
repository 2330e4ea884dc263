/*
 * Looks up one key in INI text and hands it out as a string or an integer. Both readers load the
 * whole file and pass its text to FindProfileValue, which walks it line by line and stops at the
 * first match; a file that cannot be read counts as a missing key. Names arrive as UTF-8 while the
 * text is compared and returned in the 8-bit code page, so conversions sit at those borders.
 */
#include "settings/profile_file.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/case_fold.hpp"
#include "base/code_page.hpp"
#include "settings/file_search.hpp"
#include "settings/settings_file.hpp"

namespace vellmora::settings {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Removes one pair of equal quotes (" or ') that encloses the whole value.
std::string_view Unquote(std::string_view value) {
  // The length check keeps a lone quote as it is. Since trimming comes first, blanks inside the
  // quotes survive: "  x" in quotes keeps its two spaces.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The argument order matters: only the first name is converted from the code page, the second must
// already be UTF-8.
bool SameName(std::string_view file_name, std::string_view wanted) {
  return SameFolded(FromCodePage(file_name), wanted);
}

// The name of a section header line ("[name]"), trimmed.
std::string_view SectionName(std::string_view line) {
  // The caller has checked that the line starts with '['. The last ']' closes the name, so "[a]b]
  // c" gives "a]b", and without one the rest of the line is the name.
  line.remove_prefix(1);
  const size_t close = line.rfind(']');
  return Trim(close == std::string_view::npos ? line : line.substr(0, close));
}

}  // namespace

std::optional<std::string> FindProfileValue(std::string_view file_text, std::string_view section,
                                            std::string_view key) {
  // Declared out here because file_text becomes a view into it and must stay valid through the
  // loop.
  std::string converted;
  if (file_text.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
    converted = ToCodePage(file_text.substr(kUtf8Mark.size()));
    file_text = converted;
  }
  // Keys above the first header belong to the section without a name. Only
  // the first section of the name is searched.
  bool inside = Trim(section).empty();
  size_t pos = 0;
  while (pos < file_text.size()) {
    size_t end = file_text.find('\n', pos);
    if (end == std::string_view::npos) end = file_text.size();
    std::string_view line = file_text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trim(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      if (inside) return std::nullopt;
      inside = SameName(SectionName(line), Trim(section));
      continue;
    }
    const size_t equals = line.find('=');
    if (!inside || equals == std::string_view::npos) continue;
    if (SameName(Trim(line.substr(0, equals)), Trim(key))) {
      return std::string(Unquote(Trim(line.substr(equals + 1))));
    }
  }
  return std::nullopt;
}

uint32_t ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                           std::string_view default_text, char* buffer, uint32_t size) {
  // Returning early also keeps size - 1 below from wrapping around.
  if (size == 0) return 0;
  std::vector<uint8_t> contents;
  std::optional<std::string> value;
  if (ReadSettingsFile(ExistingFilePath(path), contents)) {
    value = FindProfileValue(TextView(contents), section, key);
  }
  if (!value) {
    std::string fallback = ToCodePage(default_text);
    while (!fallback.empty() && fallback.back() == ' ') fallback.pop_back();
    value = std::move(fallback);
  }
  // A long value is cut to leave room for the zero: a size of 255 copies at most 254 characters.
  const size_t n = std::min<size_t>(value->size(), size - 1);
  std::memcpy(buffer, value->data(), n);
  buffer[n] = '\0';
  return static_cast<uint32_t>(n);
}

uint32_t ReadProfileInt(const std::string& path, std::string_view section, std::string_view key,
                        int32_t default_value) {
  std::vector<uint8_t> contents;
  if (!ReadSettingsFile(ExistingFilePath(path), contents)) {
    return static_cast<uint32_t>(default_value);
  }
  const std::optional<std::string> value = FindProfileValue(TextView(contents), section, key);
  // An empty value yields the default, but text without leading digits, such as "abc", yields 0.
  if (!value || value->empty()) return static_cast<uint32_t>(default_value);
  return ProfileIntFromText(*value);
}

uint32_t ProfileIntFromText(std::string_view value) {
  value = Trim(value);
  bool negative = false;
  if (!value.empty() && (value.front() == '-' || value.front() == '+')) {
    negative = value.front() == '-';
    value.remove_prefix(1);
  }
  uint32_t result = 0;
  for (char c : value) {
    if (c < '0' || c > '9') break;
    result = result * 10 + static_cast<uint32_t>(c - '0');
  }
  // Unsigned arithmetic wraps instead of overflowing: "-12abc" gives 4294967284, which ReadProfile
  // casts to -12.
  return negative ? 0u - result : result;
}

}  // namespace vellmora::settings
