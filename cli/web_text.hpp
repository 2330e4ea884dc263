#pragma once

// Text for web pages made from untrusted data: base64 for inline pictures,
// the SHA-256 sources of a Content-Security-Policy, and JSON that can sit in
// a script block of the page.

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "base/base64.hpp"
#include "base/sha256.hpp"

namespace vellmora::cli {

// The policy source that allows exactly the inline script or style `text`:
// 'sha256-<base64 of its digest>'.
std::string CspHashSource(std::string_view text);

// `value` as compact JSON whose '<', '>' and '&' are written as \u escapes, so
// that no text in it can end the script block that holds it ("</script>") or
// open a comment there ("<!--"); bytes that are not UTF-8 become U+FFFD.
std::string JsonForScriptBlock(const nlohmann::ordered_json& value);

}  // namespace vellmora::cli
