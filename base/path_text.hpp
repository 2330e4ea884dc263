#pragma once

// Paths as the tool's text. The tool's paths are UTF-8 (on Windows its
// manifest makes UTF-8 its code page, so its arguments and the 8-bit file
// functions are UTF-8 too), but std::filesystem on Windows makes a path of
// narrow text by another code page, and path::string() throws on a name
// holding a lone surrogate. These two go by UTF-8 both ways; elsewhere a
// path is its bytes.

#include <filesystem>
#include <string>
#include <string_view>

namespace vellmora {

// The path named by `text`.
std::filesystem::path PathFromText(std::string_view text);

// The text of `path`; on Windows a lone surrogate of a name is kept in WTF-8
// (see Wtf8FromUtf16), so that the text is never lost, and is then not UTF-8.
std::string TextOfPath(const std::filesystem::path& path);

}  // namespace vellmora
