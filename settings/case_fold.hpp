#pragma once

// Comparison of names without regard to letter case, as the registry, the
// profile functions and the file system of Windows compare them.

#include <string_view>

namespace vellmora::settings {

// The lower-case partner of `c` for the Latin, Greek and Cyrillic letters
// that have one; every other character stands for itself.
char32_t FoldCase(char32_t c);

// Whether two UTF-8 texts are equal when letter case is ignored.
bool SameFolded(std::string_view a, std::string_view b);
bool SameFolded(std::u16string_view a, std::u16string_view b);

// Whether the UTF-8 `name` matches `pattern`, where * stands for any run of
// characters and ? for one, letters compared without regard to case.
bool WildcardMatchFolded(std::string_view pattern, std::string_view name);

}  // namespace vellmora::settings
