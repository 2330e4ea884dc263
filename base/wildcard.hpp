#pragma once

#include <string_view>

namespace vellmora {

// Whether the UTF-8 `name` matches `pattern`, as the Windows file search
// matches names: * stands for any run of characters, ? for exactly one
// character, and letters compare without regard to case (FoldCase). A
// character is one code point, or one byte that is not valid UTF-8
// (NextCharacter); so ? takes "é" whole and never half of it.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace vellmora
