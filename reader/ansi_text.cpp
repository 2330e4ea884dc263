/*
 * Turns 8-bit text into UTF-8 in two steps: bytes become code points, or on Windows the whole text
 * becomes UTF-16, and that is then encoded. The Windows-1252 table serves the other platforms, and
 * Windows too when the system conversion yields nothing.
 */
#include "reader/ansi_text.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vellmora {

namespace {

// Unicode code points of the bytes 0x80 to 0x9F in Windows-1252.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes one to three bytes, which covers every code point the table and plain bytes can give:
// 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string DecodeCp1252(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (uint8_t b : bytes) {
    // Outside 0x80 to 0x9F a byte is its own code point, so 0xE9 becomes C3 A9.
    AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char32_t{b});
  }
  return out;
}

}  // namespace

#ifdef _WIN32
std::string DecodeAnsi(std::span<const uint8_t> bytes) {
  // MultiByteToWideChar treats a length of 0 as an error.
  if (bytes.empty()) return {};
  const char* in = reinterpret_cast<const char*>(bytes.data());
  const int n = static_cast<int>(bytes.size());
  // Without a buffer the call only measures. The explicit length keeps zero bytes inside the text
  // and adds no terminator.
  const int wide = MultiByteToWideChar(CP_ACP, 0, in, n, nullptr, 0);
  if (wide <= 0) return DecodeCp1252(bytes);
  std::wstring w(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, in, n, w.data(), wide);
  const int narrow = WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(narrow), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, out.data(), narrow, nullptr, nullptr);
  return out;
}
#else
std::string DecodeAnsi(std::span<const uint8_t> bytes) {
  return DecodeCp1252(bytes);
}
#endif

}  // namespace vellmora
