#pragma once

// The tool's text is UTF-8 (its paths too, on Windows, where its manifest
// makes UTF-8 its code page). A pipe or a file takes those bytes as they
// are; a Windows console shows bytes in its own output code page, an OEM one
// by default, which would garble every character past ASCII.

namespace vellmora {

// On Windows, sets the console's output code page to UTF-8 when standard
// output or standard error is a console; elsewhere does nothing.
void ShowUtf8OnConsole();

}  // namespace vellmora
