/*
 * Converts between text and filesystem paths, through UTF-16 on Windows and byte for byte
 * elsewhere.
 */
#include "base/path_text.hpp"

#ifdef _WIN32
#include "base/code_page.hpp"
#endif

namespace vellmora {

#ifdef _WIN32
std::filesystem::path PathFromText(std::string_view text) {
  const std::u16string wide = Utf16FromUtf8(text);
  return std::filesystem::path(std::wstring(wide.begin(), wide.end()));
}

std::string TextOfPath(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  // On Windows wchar_t is 16 bits wide like char16_t, so the name is viewed in place, not copied
  // first.
  return Wtf8FromUtf16({reinterpret_cast<const char16_t*>(wide.data()), wide.size()});
}
#else
std::filesystem::path PathFromText(std::string_view text) {
  return std::filesystem::path(std::string(text));
}

std::string TextOfPath(const std::filesystem::path& path) {
  return path.string();
}
#endif

}  // namespace vellmora
