#pragma once

// A provider whose registry, profile values and files are what the test
// puts in, and which logs every call, so that tests see exactly which
// platform functions the reading rules call and with what.

#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "settings/provider.hpp"

namespace vellmora::settings::testing {

using Bytes = std::vector<uint8_t>;

class FakeProvider final : public Provider {
 public:
  // Registry keys by root code and path (compared exactly), each with its
  // values by name; the bytes are what a query returns.
  std::map<std::pair<uint32_t, std::string>, std::map<std::string, Bytes>> keys;
  // Code of every close; codes that the next queries return instead of
  // their own (after setting the size as usual), in order.
  int32_t close_code = kErrorSuccess;
  std::deque<int32_t> forced_query_codes;
  // Paths that the file search finds, exactly as written.
  std::set<std::string> files;
  // Profile values (8-bit text) by "section/key".
  std::map<std::string, std::string> profile;

  // One line per call, e.g. "open 80000002 Software\Maxis", "query Name 0",
  // "close", "profile-string file [section] key default=No Name size=255".
  std::vector<std::string> calls;
  // Keys opened and not closed.
  int open_keys = 0;
  // A fault: the first call of this kind ("find", "open", "query", "close",
  // "profile-string", "profile-int") throws `fault` once it is logged; a
  // close throws after it has closed the key.
  std::string fault_at;
  std::exception_ptr fault;

  void AddValue(uint32_t root, const std::string& path, const std::string& name, Bytes bytes);
  static Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }
  static Bytes TextWithZero(const std::string& text);

  int32_t OpenKey(uint32_t root, const std::string& path, KeyHandle& key) override;
  int32_t QueryValue(KeyHandle key, const std::string& name, uint8_t* data,
                     uint32_t& size) override;
  int32_t CloseKey(KeyHandle key) override;
  uint32_t ProfileString(const std::string& section, const std::string& key,
                         const std::string& default_text, char* buffer, uint32_t size,
                         const std::string& file) override;
  uint32_t ProfileInt(const std::string& section, const std::string& key, int32_t default_value,
                      const std::string& file) override;
  std::string FindFile(const std::string& pattern) override;

 private:
  // What the real function does: the value's bytes, or 234 and the size
  // needed when they do not fit.
  int32_t Query(KeyHandle key, const std::string& name, uint8_t* data, uint32_t& size);
  // Logs the call and throws the fault when it is due.
  void Call(const std::string& kind, const std::string& line);

  std::map<KeyHandle, std::pair<uint32_t, std::string>> open_;
  KeyHandle next_ = 100;
};

}  // namespace vellmora::settings::testing
