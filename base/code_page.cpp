/*
 * Converts text between UTF-8, UTF-16 and the 8-bit code page. The portable conversions read UTF-8
 * through NextCodePoint and write it through AppendUtf8, so they treat bad bytes alike. On Windows
 * the code page functions go by way of UTF-16 through the system's own conversion, and fall back
 * on the Windows-1252 table here when widening yields nothing; elsewhere that table does all the
 * work. The conversions report no error: what has no counterpart is replaced.
 */
#include "base/code_page.hpp"

#include <array>
#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vellmora {

namespace {

// Unicode code points of the bytes 0x80 to 0x9F in Windows-1252; the five
// unassigned bytes map to the control characters of the same value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char32_t kReplacement = 0xFFFD;

[[maybe_unused]] std::string ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t c = NextCodePoint(utf8, pos);
    // A character beyond U+FFFF is two UTF-16 units, each of which becomes
    // '?', as Wine's conversion gives it.
    if (c > 0xFFFF) {
      out += "??";
    } else {
      out += Cp1252FromUnit(static_cast<char16_t>(c));
    }
  }
  return out;
}

// Only the bytes 0x80 to 0x9F need the table; the others are their own code points. 0x80 becomes
// U+20AC, 0xE9 stays U+00E9.
[[maybe_unused]] std::string FromCp1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<uint8_t>(ch);
    AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t{b});
  }
  return out;
}

}  // namespace

char Cp1252FromUnit(char16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
  // Units 0x80 to 0x9F are looked up too, not passed through: U+0081 is in the table and gives
  // 0x81, but U+0080 is not and gives '?'.
  for (size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == unit) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Does not check `c`: a surrogate is written as three bytes like its neighbours, which
// Wtf8FromUtf16 relies on. U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// `pos` must be below text.size(). A failure at any stage steps over the lead byte alone, so the
// bytes after it are tried afresh: E2 82 41 reads as U+FFFD, U+FFFD, 'A'. This also means that
// every call advances, and loops over a text come to an end.
char32_t NextCodePoint(std::string_view text, size_t& pos) {
  const auto lead = static_cast<uint8_t>(text[pos]);
  size_t extra = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    c = lead & 0x07;
  } else {
    ++pos;
    return kReplacement;
  }
  // The last continuation byte would be at pos + extra, so a sequence cut off by the end of the
  // text is refused before any byte past it is read.
  if (pos + extra >= text.size()) {
    ++pos;
    return kReplacement;
  }
  for (size_t i = 1; i <= extra; ++i) {
    const auto b = static_cast<uint8_t>(text[pos + i]);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return kReplacement;
    }
    c = (c << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are invalid.
  static constexpr char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
  // The minimum is picked by the number of continuation bytes: E0 80 80 has two and decodes to 0,
  // below 0x800. ED A0 80 decodes to the surrogate 0xD800, and F4 90 80 80 to 0x110000. Overlong
  // two-byte forms were already turned away by the lead byte, which starts at C2.
  if (c < kMinimum[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    ++pos;
    return kReplacement;
  }
  pos += extra + 1;
  return c;
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c > 0xFFFF) {
    // The 20 bits left after taking off 0x10000 are split in halves: U+1F600 leaves 0xF600, which
    // gives D83D and DE00.
    out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    out += static_cast<char16_t>(c);
  }
}

std::u16string Utf16FromUtf8(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    AppendUtf16(out, NextCodePoint(utf8, pos));
  }
  return out;
}

namespace {

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD, or with `keep_lone` its
// own three bytes (the form WTF-8 gives it).
std::string FromUtf16(std::u16string_view utf16, bool keep_lone) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    const char16_t unit = utf16[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    // A high surrogate counts as half of a pair only when a low one follows directly; otherwise
    // each half is handled on its own below.
    if (high && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      // Steps over the low half, which would otherwise be taken for a lone surrogate.
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF && !keep_lone) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

}  // namespace

std::string Utf8FromUtf16(std::u16string_view utf16) {
  return FromUtf16(utf16, false);
}

std::string Wtf8FromUtf16(std::u16string_view utf16) {
  return FromUtf16(utf16, true);
}

std::string Cp1252FromUtf16(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (char16_t unit : utf16) out += Cp1252FromUnit(unit);
  return out;
}

#ifdef _WIN32
namespace {

// The first call asks for the length, the second converts. An empty result means either empty text
// or a failure, so the callers deal with empty text first and can then take an empty result as
// failure. The length is passed explicitly, so zero bytes inside the text are converted like
// others and no terminator is added.
std::wstring Widen(std::string_view text, UINT code_page, DWORD flags) {
  if (text.empty()) return {};
  const int n = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(code_page, flags, text.data(), n, nullptr, 0);
  if (wide <= 0) return {};
  std::wstring w(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(code_page, flags, text.data(), n, w.data(), wide);
  return w;
}

std::string Narrow(const std::wstring& w, UINT code_page) {
  if (w.empty()) return {};
  const int n = static_cast<int>(w.size());
  const int narrow = WideCharToMultiByte(code_page, 0, w.data(), n, nullptr, 0, nullptr, nullptr);
  if (narrow <= 0) return {};
  std::string out(static_cast<size_t>(narrow), '\0');
  WideCharToMultiByte(code_page, 0, w.data(), n, out.data(), narrow, nullptr, nullptr);
  return out;
}

// The system's 8-bit code page. A program whose manifest makes UTF-8 its own
// code page (the tool) has GetACP() answer UTF-8; the object files' text is
// still in the system's page, which the system locale names.
UINT EightBitCodePage() {
  // Worked out on the first call and kept for the life of the program.
  static const UINT page = [] {
    const UINT active = GetACP();
    if (active != CP_UTF8) return active;
    DWORD system = 0;
    // With LOCALE_RETURN_NUMBER the answer is written as a DWORD into the text buffer, whose size
    // is still counted in WCHARs: 4 / 2 = 2.
    const int got =
        GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                       reinterpret_cast<LPWSTR>(&system), sizeof(system) / sizeof(WCHAR));
    // Windows-1252 stands in when the query fails, names no page, or names UTF-8 again.
    return got > 0 && system != 0 && system != CP_UTF8 ? static_cast<UINT>(system) : 1252u;
  }();
  return page;
}

}  // namespace

std::string ToCodePage(std::string_view utf8) {
  if (utf8.empty()) return {};
  const std::wstring w = Widen(utf8, CP_UTF8, 0);
  return w.empty() ? ToCp1252(utf8) : Narrow(w, CP_ACP);
}

std::string FromCodePage(std::string_view bytes) {
  if (bytes.empty()) return {};
  const std::wstring w = Widen(bytes, CP_ACP, 0);
  return w.empty() ? FromCp1252(bytes) : Narrow(w, CP_UTF8);
}

std::string FromSystemCodePage(std::string_view bytes) {
  if (bytes.empty()) return {};
  const std::wstring w = Widen(bytes, EightBitCodePage(), 0);
  return w.empty() ? FromCp1252(bytes) : Narrow(w, CP_UTF8);
}
#else
std::string ToCodePage(std::string_view utf8) {
  return ToCp1252(utf8);
}
std::string FromCodePage(std::string_view bytes) {
  return FromCp1252(bytes);
}
std::string FromSystemCodePage(std::string_view bytes) {
  return FromCp1252(bytes);
}
#endif

std::string FromSystemCodePage(std::span<const uint8_t> bytes) {
  return FromSystemCodePage(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string FromCodePage(std::span<const uint8_t> bytes) {
  return FromCodePage(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Stops at the first invalid byte; empty text counts as UTF-8.
bool IsUtf8(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    // An invalid byte is U+FFFD of one byte; the real U+FFFD has three.
    if (NextCodePoint(text, pos) == kReplacement && pos - start == 1) return false;
  }
  return true;
}

}  // namespace vellmora
