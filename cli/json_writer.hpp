#pragma once

// A JSON writer that appends to a string as it goes, with no document in
// memory: the tool's printers write a reading's value field by field. Its
// output is the layout of nlohmann::json's dump(): compact without an indent,
// otherwise one member or element per line, "key": value, empty containers as
// {} and []. Text is UTF-8; invalid UTF-8 (which only a file's path can hold)
// becomes U+FFFD.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellmora::cli {

class JsonWriter {
 public:
  // `indent` < 0: compact; otherwise spaces per level.
  explicit JsonWriter(std::string& out, int indent = -1) : out_(out), indent_(indent) {}

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  // A member's name; its value follows.
  void Key(std::string_view name);

  void String(std::string_view text);
  void Int(int64_t value);
  void Null();

  // A member with its value.
  void Field(std::string_view name, std::string_view text) { Key(name), String(text); }
  void Field(std::string_view name, const char* text) { Key(name), String(text); }
  void Field(std::string_view name, const std::string& text) { Key(name), String(text); }
  void Field(std::string_view name, int64_t value) { Key(name), Int(value); }
  void Field(std::string_view name, int32_t value) { Key(name), Int(value); }
  void Field(std::string_view name, int16_t value) { Key(name), Int(value); }
  void Field(std::string_view name, uint8_t value) { Key(name), Int(value); }
  void NullField(std::string_view name) { Key(name), Null(); }

 private:
  void Open(char bracket);
  void Close(char bracket);
  // Starts a value or a key: the comma and line break before it, if any.
  void BeforeItem();
  void NewLine(size_t depth);

  std::string& out_;
  int indent_;
  std::vector<bool> has_items_;  // one per open container
  bool after_key_ = false;
};

// A file's path as a member `key`. A path that is not UTF-8 (a name in
// Latin-1, say) cannot be a JSON string as it is: its text then has U+FFFD
// for the bytes that are not UTF-8, and a member `key`_bytes beside it holds
// the path's bytes in base64, from which a script gets the name back.
void PathField(JsonWriter& w, std::string_view key, const std::string& path);

// Paths as an array `key`, and beside it, when one of them is not UTF-8, an
// array `key`_bytes with each path's bytes in base64 (null for the paths
// that are UTF-8).
void PathsField(JsonWriter& w, std::string_view key, const std::vector<std::string>& paths);

// `text` as a JSON string, quotes included, appended to `out`.
void AppendJsonString(std::string& out, std::string_view text);

// `text` as valid UTF-8 by the rule of the writer's strings: each invalid
// sequence becomes one U+FFFD. For the tool's other UTF-8 outputs (CSV).
std::string ValidUtf8(std::string_view text);

}  // namespace vellmora::cli
