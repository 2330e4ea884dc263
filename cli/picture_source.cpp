/*
 * Picks the picture decoder at compile time from the platform and the build options, and shares
 * one instance of it, built on first use. Each branch sets ToolLoader and kDecodes together, so a
 * new branch has to define both.
 */
#include "cli/picture_source.hpp"

#include "base/build_info.hpp"

#ifdef _WIN32
#include "windows/win32/picture_loader.hpp"
#elif VELLMORA_WITH_QT
#include "windows/qt/qt_picture_loader.hpp"
#endif

namespace vellmora::cli {

namespace {

// The system's own decoder on Windows, the viewer's there too.
#ifdef _WIN32
using ToolLoader = win32::Win32PictureLoader;
constexpr bool kDecodes = true;
#elif VELLMORA_WITH_QT
using ToolLoader = QtPictureLoader;
constexpr bool kDecodes = true;
#else
using ToolLoader = NullPictureLoader;
constexpr bool kDecodes = false;
#endif

}  // namespace

PictureLoader& ToolPictureLoader() {
  static ToolLoader loader;
  return loader;
}

bool ToolDecodesPictures() {
  return kDecodes;
}

}  // namespace vellmora::cli
