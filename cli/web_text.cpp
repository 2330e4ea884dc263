#include "cli/web_text.hpp"

namespace vellmora::cli {

std::string CspHashSource(std::string_view text) {
  return "'sha256-" + Base64(Sha256(text)) + "'";
}

std::string JsonForScriptBlock(const nlohmann::ordered_json& value) {
  const std::string json =
      value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::string out;
  out.reserve(json.size());
  // The three characters occur in JSON only inside strings, where the
  // escapes read back as the same text.
  for (char c : json) {
    switch (c) {
      case '<':
        out += "\\u003c";
        break;
      case '>':
        out += "\\u003e";
        break;
      case '&':
        out += "\\u0026";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace vellmora::cli
