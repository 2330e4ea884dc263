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

// `text` as a JSON string, quotes included, appended to `out`.
void AppendJsonString(std::string& out, std::string_view text);

// `text` as valid UTF-8 by the rule of the writer's strings: each invalid
// sequence becomes one U+FFFD. For the tool's other UTF-8 outputs (CSV).
std::string ValidUtf8(std::string_view text);

}  // namespace vellmora::cli
