#pragma once

// The secret that lets a browser use the web app: made from the system's
// secure random source, and compared in time that does not depend on where
// two texts first differ.

#include <string>
#include <string_view>

namespace vellmora::serve {

// 32 random bytes from getrandom(2), as 64 lowercase hex digits. Throws
// std::runtime_error when the system gives no random bytes.
std::string NewToken();

// Whether `given` is `token`, looking at every byte whatever the first
// difference.
bool SameToken(std::string_view given, std::string_view token);

}  // namespace vellmora::serve
