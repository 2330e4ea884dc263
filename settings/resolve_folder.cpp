#include "module.hpp"

namespace vellmora::settings {

std::optional<std::string> ResolveFolder(const std::string&) {
  return std::nullopt;
}

}  // namespace vellmora::settings
