/*
 * Answers registry queries from the text files of a Wine prefix and hands profile and file-search
 * calls on to helper functions. OpenKey picks the file that belongs to the root, parses it, looks
 * up the key and keeps a copy of its values in open_ under a new handle. QueryValue and CloseKey
 * work on that copy alone, so a handle must come from a successful OpenKey, and a change to the
 * file shows only once the key is opened again.
 */
#include "settings/wine_provider.hpp"

#include <algorithm>
#include <cstring>

#include "base/case_fold.hpp"
#include "base/code_page.hpp"
#include "settings/file_search.hpp"
#include "settings/profile_file.hpp"
#include "settings/registry_roots.hpp"
#include "settings/settings_file.hpp"
#include "settings/wine_prefix.hpp"

namespace vellmora::settings {

namespace {

constexpr int32_t kErrorInvalidHandle = 6;
constexpr int32_t kErrorBadPathname = 161;

constexpr std::u16string_view kDefaultUser = u".Default";
constexpr std::u16string_view kSoftware = u"Software";
constexpr std::u16string_view kWow64Node = u"Wow6432Node";

// The first component of a registry path and the rest after its separators.
std::u16string_view SplitFirst(std::u16string_view path, std::u16string_view& rest) {
  // Both results are views into the caller's text, which has to outlive them. Without a separator
  // the whole path is the first component and rest is empty.
  const size_t cut = path.find(u'\\');
  const std::u16string_view first = path.substr(0, cut);
  rest = cut == std::u16string_view::npos ? std::u16string_view() : path.substr(cut + 1);
  while (!rest.empty() && rest.front() == u'\\') rest.remove_prefix(1);
  return first;
}

bool IsTextType(uint32_t type) {
  return type == 1 || type == 2 || type == 7;
}

}  // namespace

std::string QueryBytes(const RegistryValue& value) {
  if (!IsTextType(value.type)) return std::string(value.data.begin(), value.data.end());
  std::u16string units;
  units.reserve(value.data.size() / 2);
  // Joins the bytes in pairs, low byte first; an odd last byte is dropped. Stored zeros are
  // converted like other units, so the four bytes of "A" and its zero come out as two.
  for (size_t i = 0; i + 1 < value.data.size(); i += 2) {
    units += static_cast<char16_t>(value.data[i] | value.data[i + 1] << 8);
  }
  return Cp1252FromUtf16(units);
}

WineProvider::WineProvider(std::optional<std::string> prefix) : prefix_(std::move(prefix)) {}

int32_t WineProvider::OpenKey(uint32_t root, const std::string& path, KeyHandle& key) {
  const std::u16string wanted = Utf16FromUtf8(path);
  if (!wanted.empty() && wanted.front() == u'\\') return kErrorBadPathname;
  std::u16string_view relative = wanted;
  const char* file = nullptr;
  if (root == kRootLocalMachine) {
    file = "system.reg";
  } else if (root == kRootCurrentUser) {
    file = "user.reg";
  } else if (root == kRootUsers) {
    // Only the default user's tree has a file of its own.
    std::u16string_view rest;
    const std::u16string_view first = SplitFirst(wanted, rest);
    if (!first.empty() && !SameFolded(first, kDefaultUser)) return kErrorFileNotFound;
    // The user's name is no part of the paths in this file: ".Default\Console" is looked up as
    // "Console", and an empty path as the root.
    relative = rest;
    file = "userdef.reg";
  } else {
    return kErrorFileNotFound;
  }
  const std::string prefix = prefix_ ? *prefix_ : WinePrefixFolder();
  std::vector<uint8_t> text;
  if (prefix.empty() || !ReadSettingsFile(prefix + "/" + file, text)) return kErrorFileNotFound;
  const WineRegistry registry = ParseWineRegistry(TextView(text));

  std::vector<RegistryValue> values;
  std::u16string_view rest;
  const bool under_software = SameFolded(SplitFirst(relative, rest), kSoftware);
  // In a 64-bit prefix, Software\Games is tried as Software\Wow6432Node\Games and then as given.
  // The choice falls per key, not per value: once the first path exists, a value it lacks is not
  // sought under the second.
  const bool found = (root == kRootLocalMachine && registry.win64 && under_software &&
                      FindRegistryKey(registry,
                                      std::u16string(kSoftware) + u'\\' +
                                          std::u16string(kWow64Node) + u'\\' + std::u16string(rest),
                                      values)) ||
                     FindRegistryKey(registry, relative, values);
  if (!found) return kErrorFileNotFound;
  key = next_handle_++;
  open_.emplace(key, std::move(values));
  return kErrorSuccess;
}

int32_t WineProvider::QueryValue(KeyHandle key, const std::string& name, uint8_t* data,
                                 uint32_t& size) {
  const auto open = open_.find(key);
  if (open == open_.end()) return kErrorInvalidHandle;
  const std::u16string wanted = Utf16FromUtf8(name);
  const auto value =
      std::find_if(open->second.begin(), open->second.end(),
                   [&](const RegistryValue& v) { return SameFolded(v.name, wanted); });
  if (value == open->second.end()) return kErrorFileNotFound;
  const std::string bytes = QueryBytes(*value);
  // size is the buffer's capacity on entry and the value's full length on return. With a capacity
  // of 4 and a value of 12 bytes, size becomes 12, kErrorMoreData is returned and data stays
  // untouched.
  const uint32_t available = size;
  size = static_cast<uint32_t>(bytes.size());
  if (bytes.size() > available) return kErrorMoreData;
  // An empty value succeeds with a capacity of 0, where data may be null, and memcpy must not be
  // given a null pointer.
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  return kErrorSuccess;
}

int32_t WineProvider::CloseKey(KeyHandle key) {
  // Erasing also frees the copied values; closing the same handle a second time reports an invalid
  // handle.
  return open_.erase(key) > 0 ? kErrorSuccess : kErrorInvalidHandle;
}

uint32_t WineProvider::ProfileString(const std::string& section, const std::string& key,
                                     const std::string& default_text, char* buffer, uint32_t size,
                                     const std::string& file) {
  return ReadProfileString(file, section, key, default_text, buffer, size);
}

uint32_t WineProvider::ProfileInt(const std::string& section, const std::string& key,
                                  int32_t default_value, const std::string& file) {
  return ReadProfileInt(file, section, key, default_value);
}

std::string WineProvider::FindFile(const std::string& pattern) {
  return FindMatchingFile(pattern);
}

#ifndef _WIN32
Provider& PlatformProvider() {
  static WineProvider provider;
  return provider;
}
#endif

}  // namespace vellmora::settings
