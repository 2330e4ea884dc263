#include "base/wildcard.hpp"

#include <cstddef>

#include "base/case_fold.hpp"

namespace vellmora {

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  constexpr size_t kNone = std::string_view::npos;
  // Iterative matching with one backtrack point for the last star: linear
  // in practice and never exponential, whatever the pattern. Positions are
  // byte offsets at character boundaries; * is one byte.
  size_t p = 0, n = 0, star = kNone, resume = 0;
  while (n < name.size()) {
    size_t p_next = p, n_next = n;
    const char32_t wanted = p < pattern.size() ? NextCharacter(pattern, p_next) : U'\0';
    const char32_t found = NextCharacter(name, n_next);
    if (p < pattern.size() && wanted == U'*') {
      star = p;
      p = p_next;
      resume = n;
    } else if (p < pattern.size() && (wanted == U'?' || FoldCase(wanted) == FoldCase(found))) {
      p = p_next;
      n = n_next;
    } else if (star != kNone) {
      // The star takes one more character of the name.
      p = star + 1;
      NextCharacter(name, resume);
      n = resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace vellmora
