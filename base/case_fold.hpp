#pragma once

// Comparison of names without regard to letter case, as the registry, the
// profile functions and the file system of Windows compare them.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vellmora {

// What a byte that is not valid UTF-8 reads as: one character of its own,
// kFirstInvalidByte + the byte, beyond every code point.
inline constexpr char32_t kFirstInvalidByte = 0x110000;

// The next character of the UTF-8 `text` at `pos`, advancing `pos`: a code
// point, or for a byte that begins no valid sequence, that byte alone (see
// kFirstInvalidByte). Names compared or matched here count characters this
// way, so that two different invalid bytes never compare equal.
char32_t NextCharacter(std::string_view text, size_t& pos);

// The lower-case partner of `c` for the Latin, Greek and Cyrillic letters
// that have one; every other character stands for itself.
char32_t FoldCase(char32_t c);

// Whether two texts are equal when letter case is ignored: UTF-8 texts
// character by character (NextCharacter), UTF-16 texts unit by unit.
bool SameFolded(std::string_view a, std::string_view b);
bool SameFolded(std::u16string_view a, std::u16string_view b);

}  // namespace vellmora
