/*
 * Turns the text of a Wine registry file into keys and values and looks keys up in the result.
 * ParseWineRegistry takes the lines from one LineReader, which it lends to the value parsers so
 * that a hex value can consume its continuation lines. Keys are stored in file order, with an
 * index from folded path to position. FindRegistryKey walks a path through that index, follows
 * link keys and copies out the values, so its result does not depend on the registry staying
 * alive.
 */
#include "settings/wine_registry.hpp"

#include <unordered_map>

#include "base/case_fold.hpp"
#include "base/code_page.hpp"
#include "base/limits.hpp"

namespace vellmora::settings {

namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";
constexpr std::string_view kRelativeTo = ";; All keys relative to ";
constexpr std::u16string_view kLinkValueName = u"SymbolicLinkValue";
constexpr uint32_t kTypeString = 1;
constexpr uint32_t kTypeBinary = 3;
constexpr uint32_t kTypeDword = 4;

// Hands out the lines of a text one by one, without their line ends.
class LineReader {
 public:
  // Only a view is kept, and the lines handed out point into it, so the text must outlive both the
  // reader and its lines.
  explicit LineReader(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // This may move pos_ past the end of the text, which the test at the top catches. A text that
    // ends in a line feed therefore gives no extra empty line.
    pos_ = end + 1;
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Reads the escaped text that starts at `start` up to the unescaped `close`.
// Returns the offset just past `close`, or npos when the line ends first.
size_t ScanEscaped(std::string_view line, size_t start, char close, std::u16string& out) {
  for (size_t i = start; i < line.size(); ++i) {
    // Skips the character after a backslash, so an escaped delimiter does not end the text: in
    // a\"b" the scan stops at the last quote. The escapes are decoded only afterwards, over the
    // whole stretch.
    if (line[i] == '\\') {
      ++i;
    } else if (line[i] == close) {
      out = UnescapeRegistryText(line.substr(start, i - start));
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// Reads a hexadecimal number (a value type or a dword) of at most 8 digits.
bool ParseHexNumber(std::string_view digits, uint32_t& value) {
  // Eight digits are 32 bits, so the shifts below cannot push out a digit already read. On failure
  // value may hold a partial number and must not be used.
  if (digits.empty() || digits.size() > 8) return false;
  value = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return false;
    value = value << 4 | static_cast<uint32_t>(d);
  }
  return true;
}

// Rebuilds the stored form of a string: UTF-16 with the low byte first and a closing zero unit.
// "A" becomes 41 00 00 00, and an empty text still gives two bytes.
std::vector<uint8_t> TextData(std::u16string_view text) {
  std::vector<uint8_t> data;
  data.reserve(text.size() * 2 + 2);
  for (char16_t unit : text) {
    data.push_back(static_cast<uint8_t>(unit & 0xFF));
    data.push_back(static_cast<uint8_t>(unit >> 8));
  }
  data.push_back(0);
  data.push_back(0);
  return data;
}

// Reads the comma-separated bytes of a hex value; a line ending in a
// backslash continues on the next line.
bool ParseHexBytes(std::string_view data, LineReader& lines, std::vector<uint8_t>& out) {
  while (true) {
    data = TrimRight(data);
    // Trailing blanks are cut first because the backslash counts as a continuation mark only at
    // the very end of the line.
    const bool more = !data.empty() && data.back() == '\\';
    if (more) data.remove_suffix(1);
    size_t pos = 0;
    while (pos < data.size()) {
      size_t comma = data.find(',', pos);
      if (comma == std::string_view::npos) comma = data.size();
      const std::string_view token = TrimRight(TrimLeft(data.substr(pos, comma - pos)));
      uint32_t byte = 0;
      if (!token.empty()) {
        // ParseHexNumber accepts up to eight digits, so the length is checked here to keep each
        // token within one byte. A single digit is accepted: "a" gives 0x0A.
        if (token.size() > 2 || !ParseHexNumber(token, byte)) return false;
        out.push_back(static_cast<uint8_t>(byte));
      } else if (comma != data.size()) {
        return false;  // two commas in a row
      }
      pos = comma + 1;
    }
    // Next replaces data with the following line, whose indentation is then trimmed. When the text
    // ends after a backslash, the bytes read so far are kept as the value.
    if (!more || !lines.Next(data)) return true;
    data = TrimLeft(data);
  }
}

// Reads the data after "Name"= into `value`.
bool ParseData(std::string_view data, LineReader& lines, RegistryValue& value) {
  std::u16string text;
  if (StartsWith(data, "\"")) {
    if (ScanEscaped(data, 1, '"', text) == std::string_view::npos) return false;
    value.type = kTypeString;
    value.data = TextData(text);
    return true;
  }
  if (StartsWith(data, "dword:")) {
    uint32_t number = 0;
    if (!ParseHexNumber(TrimRight(data.substr(6)), number)) return false;
    value.type = kTypeDword;
    // Stored low byte first whatever the host's byte order: dword:00000102 gives 02 01 00 00.
    value.data = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
                  static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 24)};
    return true;
  }
  if (StartsWith(data, "hex:")) {
    value.type = kTypeBinary;
    return ParseHexBytes(data.substr(4), lines, value.data);
  }
  const bool is_hex = StartsWith(data, "hex(");
  if (!is_hex && !StartsWith(data, "str(")) return false;
  const size_t close = data.find("):");
  // The number between the parentheses is hexadecimal and becomes the type: in "hex(7):" close is
  // 5, so the one character at offset 4 is read and the type is 7.
  if (close == std::string_view::npos || !ParseHexNumber(data.substr(4, close - 4), value.type)) {
    return false;
  }
  data = data.substr(close + 2);
  if (is_hex) return ParseHexBytes(data, lines, value.data);
  if (!StartsWith(data, "\"") || ScanEscaped(data, 1, '"', text) == std::string_view::npos) {
    return false;
  }
  value.data = TextData(text);
  return true;
}

// On failure value can be partly filled, so the caller keeps it only when this returns true.
bool ParseValue(std::string_view line, LineReader& lines, RegistryValue& value) {
  size_t pos = 0;
  if (StartsWith(line, "@")) {
    pos = 1;
  } else {
    // Scanning starts at 1 because the caller has already seen the opening quote. The offset that
    // comes back lies past the closing quote, where the equals sign is looked for.
    pos = ScanEscaped(line, 1, '"', value.name);
    if (pos == std::string_view::npos) return false;
  }
  std::string_view rest = TrimLeft(line.substr(pos));
  if (!StartsWith(rest, "=")) return false;
  return ParseData(TrimLeft(rest.substr(1)), lines, value);
}

// Folds unit by unit, so the result has the same length as the input. LinkTarget relies on this
// when it cuts the original path by the length of the folded root.
std::u16string Folded(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& unit : out) unit = static_cast<char16_t>(FoldCase(unit));
  return out;
}

std::vector<std::u16string_view> SplitPath(std::u16string_view path) {
  std::vector<std::u16string_view> parts;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t cut = path.find(u'\\', pos);
    if (cut == std::u16string_view::npos) cut = path.size();
    // Empty components are left out, so leading, trailing and repeated separators have no effect:
    // "a\\b\" gives "a" and "b".
    if (cut > pos) parts.push_back(path.substr(pos, cut - pos));
    pos = cut + 1;
  }
  return parts;
}

// Whether some key lies below the (folded) path: Wine writes no line for a
// key that has subkeys but no values of its own.
bool HasKeysBelow(const WineRegistry& registry, const std::u16string& path) {
  for (const auto& [key, at] : registry.index) {
    // The separator test keeps siblings apart: "software\wine" has "software\wine\drivers" below
    // it, but not "software\winetools". Every indexed path may be visited, so FindRegistryKey
    // calls this only after the direct lookup has failed.
    if (key.size() > path.size() && key[path.size()] == u'\\' &&
        key.compare(0, path.size(), path) == 0) {
      return true;
    }
  }
  return false;
}

// Where a link key points, as a path of the same file; false when it points
// elsewhere or names no target.
bool LinkTarget(const WineRegistry& registry, const RegistryKey& key, std::u16string& target) {
  for (const RegistryValue& value : key.values) {
    if (!SameFolded(value.name, kLinkValueName)) continue;
    std::u16string text;
    for (size_t i = 0; i + 1 < value.data.size(); i += 2) {
      text += static_cast<char16_t>(value.data[i] | value.data[i + 1] << 8);
    }
    std::u16string_view path(text);
    // Targets are absolute, while the keys of a file are relative to its root. With relative_to
    // REGISTRY\Machine, the target \REGISTRY\Machine\Software\Games becomes Software\Games.
    if (!path.empty() && path.front() == u'\\') path.remove_prefix(1);
    const std::u16string root = Folded(registry.relative_to);
    if (Folded(path.substr(0, root.size())) != root) return false;
    path.remove_prefix(root.size());
    // The root must end at a component boundary, or REGISTRY\Machine2 would pass as a path below
    // REGISTRY\Machine.
    if (!path.empty() && path.front() != u'\\') return false;
    // Copied into a string of its own because path is a view into the local text. A target equal
    // to the root gives an empty path.
    target = std::u16string(path.empty() ? path : path.substr(1));
    return true;
  }
  return false;
}

}  // namespace

std::u16string UnescapeRegistryText(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    // A lone backslash at the very end has nothing to escape and is taken as an ordinary
    // character.
    if (text[pos] != '\\' || pos + 1 >= text.size()) {
      AppendUtf16(out, NextCodePoint(text, pos));
      continue;
    }
    const char e = text[pos + 1];
    pos += 2;
    switch (e) {
      case 'n':
        out += u'\n';
        break;
      case 'r':
        out += u'\r';
        break;
      case 't':
        out += u'\t';
        break;
      case 'a':
        out += u'\a';
        break;
      case 'b':
        out += u'\b';
        break;
      case 'e':
        out += u'\x1b';
        break;
      case 'f':
        out += u'\f';
        break;
      case 'v':
        out += u'\v';
        break;
      case 'x': {
        uint32_t unit = 0;
        int digits = 0;
        // At most four digits are taken, the width of one UTF-16 unit, so a fifth hex digit is
        // ordinary text. Without any digit the escape yields the letter x.
        while (digits < 4 && pos < text.size() && HexDigit(text[pos]) >= 0) {
          unit = unit << 4 | static_cast<uint32_t>(HexDigit(text[pos++]));
          ++digits;
        }
        out += digits > 0 ? static_cast<char16_t>(unit) : u'x';
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          uint32_t unit = static_cast<uint32_t>(e - '0');
          // Up to three octal digits including e, each adding three bits: \101 runs through 1 and
          // 8 to 65, the letter A.
          for (int digits = 1;
               digits < 3 && pos < text.size() && text[pos] >= '0' && text[pos] <= '7'; ++digits) {
            unit = unit << 3 | static_cast<uint32_t>(text[pos++] - '0');
          }
          out += static_cast<char16_t>(unit);
        } else {
          // \\, \" and any other escaped character stand for themselves.
          --pos;
          // Stepping back lets a character of several UTF-8 bytes be decoded whole instead of from
          // its second byte. The result is a single unit, so a character above U+FFFF becomes
          // U+FFFD.
          const char32_t c = NextCodePoint(text, pos);
          out += static_cast<char16_t>(c > 0xFFFF ? 0xFFFD : c);
        }
    }
  }
  return out;
}

WineRegistry ParseWineRegistry(std::string_view text) {
  WineRegistry registry;
  LineReader lines(text);
  std::string_view line;
  if (!lines.Next(line) || !StartsWith(line, kHeader)) return registry;
  // Null until the first key line, which is how header lines are told from the contents of a key,
  // and null again after a key line that cannot be read.
  RegistryKey* key = nullptr;
  while (lines.Next(line)) {
    if (StartsWith(line, "[")) {
      RegistryKey next;
      if (ScanEscaped(line, 1, ']', next.path) == std::string_view::npos) {
        key = nullptr;  // the values that follow belong to no readable key
        continue;
      }
      // The first key of a path is the one found (a later one of the
      // same path still takes its own values).
      registry.index.emplace(Folded(next.path), registry.keys.size());
      registry.keys.push_back(std::move(next));
      // Taken anew after each push_back, which may move the vector's elements and leave the old
      // pointer dangling.
      key = &registry.keys.back();
    } else if (key == nullptr) {
      if (StartsWith(line, kRelativeTo)) {
        registry.relative_to = UnescapeRegistryText(line.substr(kRelativeTo.size()));
      } else if (StartsWith(line, "#arch=")) {
        registry.win64 = TrimRight(line.substr(6)) == "win64";
      }
    } else if (StartsWith(line, "#link")) {
      key->link = true;
    } else if (StartsWith(line, "\"") || StartsWith(line, "@")) {
      RegistryValue value;
      // Lines that a hex value continues onto are consumed inside this call. A value that fails to
      // parse is dropped, and the key keeps its others.
      if (ParseValue(line, lines, value)) key->values.push_back(std::move(value));
    }
  }
  return registry;
}

bool FindRegistryKey(const WineRegistry& registry, std::u16string_view path,
                     std::vector<RegistryValue>& values) {
  const auto& index = registry.index;
  std::u16string current;
  for (std::u16string_view part : SplitPath(path)) {
    // candidate is the path so far plus one component, in the spelling of the caller or of a
    // link's target; it is folded only for the lookups.
    std::u16string candidate =
        current.empty() ? std::u16string(part) : current + u'\\' + std::u16string(part);
    int hops = 0;
    // Each hop replaces the whole candidate with the link's target and looks again, since a target
    // may itself be a link. The count starts afresh for each component, and its limit ends a chain
    // of links that leads back to itself.
    for (auto it = index.find(Folded(candidate));
         it != index.end() && registry.keys[it->second].link; it = index.find(Folded(candidate))) {
      if (++hops > kMaxLinkHops || !LinkTarget(registry, registry.keys[it->second], candidate)) {
        return false;
      }
    }
    // A component without an entry in the index is no failure yet, because a parent may have no
    // line of its own. Whether the key exists is decided on the complete path below.
    current = std::move(candidate);
  }
  values.clear();
  if (current.empty()) return true;  // the root itself
  const std::u16string folded = Folded(current);
  if (auto it = index.find(folded); it != index.end()) {
    // An indexed key succeeds even when it has no values, so an empty result does not mean that
    // the key is missing.
    values = registry.keys[it->second].values;
    return true;
  }
  return HasKeysBelow(registry, folded);
}

}  // namespace vellmora::settings
