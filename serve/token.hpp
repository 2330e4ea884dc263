#pragma once

// The secret that lets a browser use the web app, and the address that
// keeps it to this server: made from the system's secure random source, and compared in time that
// does not depend on where two texts first differ.

#include <string>
#include <string_view>

namespace vellmora::serve {

// 32 random bytes from getrandom(2) (BCryptGenRandom on Windows), as 64 lowercase hex digits.
// Throws std::runtime_error when the system gives no random bytes.
std::string NewToken();

// A random address of 127.0.0.0/8 (127.x.y.z, z neither 0 nor 255), from
// the same source. A browser keeps cookies by host and not by port: a
// server on an address of its own is the only one its cookie is sent to,
// where on 127.0.0.1 every other local server would receive it. Throws as
// NewToken.
std::string NewLoopbackAddress();

// Whether `given` is `token`, looking at every byte whatever the first
// difference.
bool SameToken(std::string_view given, std::string_view token);

}  // namespace vellmora::serve
