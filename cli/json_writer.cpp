#include "cli/json_writer.hpp"

#include <algorithm>
#include <charconv>

#include "base/base64.hpp"
#include "base/code_page.hpp"

namespace vellmora::cli {

namespace {

// The length of the valid UTF-8 sequence at the start of `s`, or 0 when it is
// not one (overlong forms, surrogates and code points past U+10FFFF included).
size_t Utf8SequenceLength(std::string_view s) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return 1;
  size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (s.size() < n || byte(1) < lo || byte(1) > hi) return 0;
  for (size_t i = 2; i < n; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return n;
}

// The length of the longest start of an invalid sequence that a decoder
// takes before it fails: the lead byte and the continuation bytes that were
// still possible. One U+FFFD stands for all of them.
size_t InvalidSequenceLength(std::string_view s) {
  const unsigned char b0 = static_cast<unsigned char>(s[0]);
  size_t expected = b0 >= 0xF0 && b0 <= 0xF4   ? 4
                    : b0 >= 0xE0 && b0 <= 0xEF ? 3
                    : b0 >= 0xC2 && b0 <= 0xDF ? 2
                                               : 1;
  size_t n = 1;
  while (n < expected && n < s.size()) {
    // Take the next byte only while the sequence could still be valid: test
    // the sequence cut after it, padded with continuation bytes.
    std::string probe(s.substr(0, n + 1));
    probe.append(expected - n - 1, '\x80');
    if (Utf8SequenceLength(probe) == 0) break;
    ++n;
  }
  return n;
}

// Appends the UTF-8 sequence at the start of `s`,
// or one U+FFFD for an invalid one; returns the bytes of `s` it stands for.
size_t AppendUtf8Sequence(std::string& out, std::string_view s) {
  const size_t n = Utf8SequenceLength(s);
  if (n == 0) {
    out += "\xEF\xBF\xBD";
    return InvalidSequenceLength(s);
  }
  out.append(s.substr(0, n));
  return n;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) i += AppendUtf8Sequence(out, text.substr(i));
  return out;
}

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      i += AppendUtf8Sequence(out, text.substr(i));
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

void JsonWriter::NewLine(size_t depth) {
  out_ += '\n';
  out_.append(depth * static_cast<size_t>(indent_), ' ');
}

void JsonWriter::BeforeItem() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (has_items_.empty()) return;
  if (has_items_.back()) out_ += ',';
  has_items_.back() = true;
  if (indent_ >= 0) NewLine(has_items_.size());
}

void JsonWriter::Open(char bracket) {
  BeforeItem();
  out_ += bracket;
  has_items_.push_back(false);
}

void JsonWriter::Close(char bracket) {
  const bool had_items = has_items_.back();
  has_items_.pop_back();
  if (had_items && indent_ >= 0) NewLine(has_items_.size());
  out_ += bracket;
}

void JsonWriter::Key(std::string_view name) {
  BeforeItem();
  AppendJsonString(out_, name);
  out_ += indent_ >= 0 ? ": " : ":";
  after_key_ = true;
}

void JsonWriter::String(std::string_view text) {
  BeforeItem();
  AppendJsonString(out_, text);
}

void JsonWriter::Int(int64_t value) {
  BeforeItem();
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out_.append(digits, end);
}

void JsonWriter::Null() {
  BeforeItem();
  out_ += "null";
}

namespace {

std::string BytesOf(const std::string& path) {
  return Base64({reinterpret_cast<const uint8_t*>(path.data()), path.size()});
}

}  // namespace

void PathField(JsonWriter& w, std::string_view key, const std::string& path) {
  w.Field(key, path);
  if (!IsUtf8(path)) w.Field(std::string(key) + "_bytes", BytesOf(path));
}

void PathsField(JsonWriter& w, std::string_view key, const std::vector<std::string>& paths) {
  w.Key(key);
  w.BeginArray();
  for (const std::string& path : paths) w.String(path);
  w.EndArray();
  if (std::all_of(paths.begin(), paths.end(), [](const std::string& p) { return IsUtf8(p); })) {
    return;
  }
  w.Key(std::string(key) + "_bytes");
  w.BeginArray();
  for (const std::string& path : paths) {
    if (IsUtf8(path)) {
      w.Null();
    } else {
      w.String(BytesOf(path));
    }
  }
  w.EndArray();
}

}  // namespace vellmora::cli
