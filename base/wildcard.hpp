#pragma once

#include <string_view>

namespace vellmora {

// Whether `name` matches `pattern`: * stands for any run of characters, ? for
// one character; ASCII letters compare without regard to case.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace vellmora
