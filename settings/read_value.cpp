#include "settings/read_value.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "base/code_page.hpp"
#include "settings/provider.hpp"
#include "settings/registry_roots.hpp"

namespace vellmora::settings {

std::string SimsPath;

namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return text;
}

int32_t ReadProfile(Provider& provider, const std::string& file, const std::string& section,
                    const std::string& key, const std::string& letter,
                    const RegValue& default_value, RegValue& result) {
  if (letter == "S") {
    std::array<char, kProfileBufferSize> buffer{};
    const uint32_t copied = provider.ProfileString(section, key, ValueText(default_value),
                                                   buffer.data(), kProfileBufferSize, file);
    // The count never exceeds what the buffer holds before its zero.
    const size_t n = std::min<size_t>(copied, kProfileBufferSize - 1);
    result = FromCodePage(std::string_view(buffer.data(), n));
  } else {
    result = static_cast<int32_t>(provider.ProfileInt(section, key, 0, file));
  }
  return kErrorSuccess;
}

// Reads a text value: asks for the size first, then reads into a buffer of
// that size. Returns the query's code; the slot changes only on success.
int32_t QueryText(Provider& provider, KeyHandle key, const std::string& name, RegValue& result) {
  uint8_t none = 0;
  uint32_t size = 0;
  int32_t status = provider.QueryValue(key, name, &none, size);
  std::vector<uint8_t> buffer;
  if (status == kErrorMoreData) {
    // A buffer of at least one byte, so the data pointer is never null.
    buffer.assign(std::max<uint32_t>(size, 1), 0);
    uint32_t capacity = size;
    status = provider.QueryValue(key, name, buffer.data(), capacity);
    size = capacity;
  }
  if (status != kErrorSuccess) return status;
  // A value without data leaves no text to take: the slot keeps the default
  // and the read still ends with the query's code.
  if (size == 0) return status;
  // The reported size counts the terminating zero, which is dropped. The
  // text never reaches past the buffer, whatever size was reported.
  const size_t n = std::min<size_t>(size - 1, buffer.size());
  result = FromCodePage(std::string_view(reinterpret_cast<const char*>(buffer.data()), n));
  return status;
}

// Reads `width` bytes (2 or 4) into a zeroed little-endian integer.
int32_t QueryNumber(Provider& provider, KeyHandle key, const std::string& name, uint32_t width,
                    uint32_t& value) {
  std::array<uint8_t, 4> bytes{};
  uint32_t size = width;
  const int32_t status = provider.QueryValue(key, name, bytes.data(), size);
  value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
          static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  return status;
}

// Reads the value by the letter; returns the query's code (0 when the letter
// selects nothing to read).
int32_t QueryByLetter(Provider& provider, KeyHandle key, const std::string& name,
                      const std::string& letter, RegValue& result) {
  if (letter == "S") return QueryText(provider, key, name, result);
  if (letter != "B" && letter != "D") return kErrorSuccess;
  uint32_t value = 0;
  const int32_t status = QueryNumber(provider, key, name, letter == "B" ? 2 : 4, value);
  if (status != kErrorSuccess) return status;
  if (letter == "B") {
    result = (value & 0xFFFFu) != 0;
  } else {
    result = static_cast<int32_t>(value);
  }
  return status;
}

int32_t ReadRegistry(Provider& provider, uint32_t root, const std::string& key_path,
                     const std::string& name, const std::string& letter, RegValue& result) {
  KeyHandle key = 0;
  int32_t status = provider.OpenKey(root, key_path, key);
  if (status != kErrorSuccess) return status;
  try {
    status = QueryByLetter(provider, key, name, letter, result);
  } catch (...) {
    // The read ends here, but never with the key left open.
    try {
      provider.CloseKey(key);
    } catch (...) {
      // The failure that ended the read is the one reported.
    }
    throw;
  }
  if (status != kErrorSuccess) {
    provider.CloseKey(key);
    return status;
  }
  return provider.CloseKey(key);
}

}  // namespace

uint32_t RootKeyFromName(const std::string& root, Provider& provider) noexcept {
  // A failure anywhere here, the file search's included, finds no root.
  try {
    const std::string upper = Upper(root);
    for (const RegistryRootName& entry : kRegistryRootNames) {
      if (upper == entry.name) return entry.code;
    }
    return provider.FindFile(root).empty() ? kRootUnknown : kRootProfileFile;
  } catch (...) {
    return kRootUnknown;
  }
}

int32_t ReadRegValue(Provider& provider, std::string root, std::string key_path,
                     std::string value_name, std::string type, RegValue default_value,
                     RegValue& result) noexcept {
  // The viewer reads its one setting while its main window is created: no
  // failure may leave here. A read that fails on the way delivers the
  // default with a status that says why (moving the default cannot throw).
  try {
    result = default_value;
    const uint32_t code = RootKeyFromName(root, provider);
    if (code == kRootUnknown) return kStatusNotCalled;
    const std::string letter = Upper(type);
    if (code == kRootProfileFile) {
      return ReadProfile(provider, root, key_path, value_name, letter, default_value, result);
    }
    return ReadRegistry(provider, code, key_path, value_name, letter, result);
  } catch (const std::bad_alloc&) {
    result = std::move(default_value);
    return kErrorNotEnoughMemory;
  } catch (...) {
    result = std::move(default_value);
    return kErrorInternal;
  }
}

uint32_t RootKeyFromName(const std::string& root) noexcept {
  return RootKeyFromName(root, PlatformProvider());
}

int32_t ReadRegValue(std::string root, std::string key_path, std::string value_name,
                     std::string type, RegValue default_value, RegValue& result) noexcept {
  return ReadRegValue(PlatformProvider(), std::move(root), std::move(key_path),
                      std::move(value_name), std::move(type), std::move(default_value), result);
}

std::string ValueText(const RegValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  return std::to_string(std::get<int32_t>(value));
}

}  // namespace vellmora::settings
