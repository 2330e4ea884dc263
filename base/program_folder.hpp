#pragma once

#include <string>

namespace vellmora {

// The folder that holds the running executable, without a trailing separator.
std::string ExecutableFolder();

}  // namespace vellmora
