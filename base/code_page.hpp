#pragma once

// Conversion between the program's UTF-8 text and the system's 8-bit code
// page, the text of the 8-bit platform functions: Windows-1252 outside
// Windows (the code page of a default Wine set-up), the ANSI code page on
// Windows.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vellmora {

// UTF-8 to 8-bit text. A character the code page cannot hold becomes '?'
// (one for each of its UTF-16 units), and so does a byte that is not valid
// UTF-8, as the platform's own conversion does.
std::string ToCodePage(std::string_view utf8);

// 8-bit text to UTF-8. Every byte gives one character: the five bytes that
// Windows-1252 leaves unassigned map to the control characters of the same
// value. The platform functions' results come this way.
std::string FromCodePage(std::string_view bytes);
std::string FromCodePage(std::span<const uint8_t> bytes);

// The object files' 8-bit text to UTF-8, as FromCodePage but always in the
// system's 8-bit code page: in a program whose manifest makes UTF-8 its code
// page (the tool on Windows), where the platform functions' text is UTF-8,
// the text of the files is still in the system's page.
std::string FromSystemCodePage(std::string_view bytes);
std::string FromSystemCodePage(std::span<const uint8_t> bytes);

// One UTF-16 code unit to its Windows-1252 byte, or '?' when it has none.
char Cp1252FromUnit(char16_t unit);

// UTF-8 to UTF-16 code units (invalid bytes become U+FFFD) and back (lone
// surrogates become U+FFFD).
std::u16string Utf16FromUtf8(std::string_view utf8);
std::string Utf8FromUtf16(std::u16string_view utf16);

// UTF-16 to the bytes of WTF-8: UTF-8, where a lone surrogate (which a
// Windows file name may hold) keeps its value as three bytes, so that no name
// is lost or merged with another; such text is not valid UTF-8 (IsUtf8).
std::string Wtf8FromUtf16(std::u16string_view utf16);

// UTF-16 text to Windows-1252 bytes, one byte per code unit ('?' where the
// code page has no byte), as Wine's 8-bit functions convert it.
std::string Cp1252FromUtf16(std::u16string_view utf16);

// Appends the UTF-8 form of `c` to `out`.
void AppendUtf8(std::string& out, char32_t c);

// Appends the UTF-16 form of `c` to `out`: one unit, or a surrogate pair for a
// code point past U+FFFF.
void AppendUtf16(std::u16string& out, char32_t c);

// The next code point of `text` at `pos`, advancing `pos`; an invalid byte
// yields U+FFFD and advances by one.
char32_t NextCodePoint(std::string_view text, size_t& pos);

// Whether `text` is UTF-8 throughout (a path on Linux may be any bytes).
bool IsUtf8(std::string_view text);

}  // namespace vellmora
