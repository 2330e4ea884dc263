/*
 * Answers registry, profile and file calls from maps that a test fills, without touching the
 * system. Apart from CloseKey, each override first goes through Call, which logs it and may throw
 * the planned fault, and only then looks in the maps. OpenKey hands out a handle that Query turns
 * back into a key, so a query needs a handle that is still open. CloseKey drops the handle before
 * it calls Call, which keeps the count of open keys right when the close throws.
 */
#include "tests/settings/fake_provider.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace vellmora::settings::testing {

namespace {

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

}  // namespace

void FakeProvider::AddValue(uint32_t root, const std::string& path, const std::string& name,
                            Bytes bytes) {
  keys[{root, path}][name] = std::move(bytes);
}

// Logs before it throws, so the failing call stands in the log. The exchange empties fault, so it
// is thrown once and a test can tell that it was reached.
void FakeProvider::Call(const std::string& kind, const std::string& line) {
  calls.push_back(line);
  if (fault && kind == fault_at) std::rethrow_exception(std::exchange(fault, nullptr));
}

Bytes FakeProvider::TextWithZero(const std::string& text) {
  Bytes bytes = Text(text);
  bytes.push_back(0);
  return bytes;
}

int32_t FakeProvider::OpenKey(uint32_t root, const std::string& path, KeyHandle& key) {
  Call("open", "open " + Hex(root) + " " + path);
  if (keys.count({root, path}) == 0) return kErrorFileNotFound;
  key = next_++;
  open_[key] = {root, path};
  ++open_keys;
  return kErrorSuccess;
}

int32_t FakeProvider::QueryValue(KeyHandle key, const std::string& name, uint8_t* data,
                                 uint32_t& size) {
  Call("query", "query " + name + " " + std::to_string(size));
  if (data == nullptr) calls.push_back("null data");
  int32_t code = Query(key, name, data, size);
  if (!forced_query_codes.empty()) {
    code = forced_query_codes.front();
    forced_query_codes.pop_front();
  }
  return code;
}

int32_t FakeProvider::Query(KeyHandle key, const std::string& name, uint8_t* data, uint32_t& size) {
  const auto& values = keys.at(open_.at(key));
  const auto value = values.find(name);
  if (value == values.end()) return kErrorFileNotFound;
  // size comes in as the room in data and goes out as the value's length: for 14 bytes, a call
  // with 0 sets it to 14 and copies nothing, and a call with 14 copies.
  const uint32_t available = size;
  size = static_cast<uint32_t>(value->second.size());
  if (size > available) return kErrorMoreData;
  std::copy(value->second.begin(), value->second.end(), data);
  return kErrorSuccess;
}

int32_t FakeProvider::CloseKey(KeyHandle key) {
  if (open_.erase(key) > 0) --open_keys;
  Call("close", "close");
  return close_code;
}

uint32_t FakeProvider::ProfileString(const std::string& section, const std::string& key,
                                     const std::string& default_text, char* buffer, uint32_t size,
                                     const std::string& file) {
  Call("profile-string", "profile-string " + file + " [" + section + "] " + key +
                             " default=" + default_text + " size=" + std::to_string(size));
  const auto found = profile.find(section + "/" + key);
  const std::string& text = found == profile.end() ? default_text : found->second;
  // Keeps one byte for the ending zero, which the returned length leaves out; size must be at
  // least 1, as 0 - 1 would wrap round.
  const size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<uint32_t>(n);
}

uint32_t FakeProvider::ProfileInt(const std::string& section, const std::string& key,
                                  int32_t default_value, const std::string& file) {
  Call("profile-int", "profile-int " + file + " [" + section + "] " + key +
                          " default=" + std::to_string(default_value));
  const auto found = profile.find(section + "/" + key);
  if (found == profile.end()) return static_cast<uint32_t>(default_value);
  return static_cast<uint32_t>(std::stol(found->second));
}

std::string FakeProvider::FindFile(const std::string& pattern) {
  Call("find", "find " + pattern);
  // Without a separator npos + 1 is 0, so the whole pattern is the name.
  return files.count(pattern) > 0 ? pattern.substr(pattern.find_last_of("/\\") + 1) : "";
}

}  // namespace vellmora::settings::testing
