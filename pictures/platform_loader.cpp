/*
 * Picks the picture decoder at compile time. _WIN32 is tested first, so a Windows build with Qt
 * still decodes through GDI. Loader type and flag are set in the same branch, so they must change
 * together.
 */
#include "pictures/platform_loader.hpp"

#include "base/build_info.hpp"

#ifdef _WIN32
#include "pictures/gdi_picture_loader.hpp"
#elif VELLMORA_WITH_QT
#include "pictures/qt_messages.hpp"
#include "pictures/qt_picture_loader.hpp"
#endif

namespace vellmora {

namespace {

#ifdef _WIN32
using PlatformLoader = win32::Win32PictureLoader;
constexpr bool kDecodes = true;
#elif VELLMORA_WITH_QT
using PlatformLoader = QtPictureLoader;
constexpr bool kDecodes = true;
#else
using PlatformLoader = NullPictureLoader;
constexpr bool kDecodes = false;
#endif

}  // namespace

PictureLoader& PlatformPictureLoader() {
  // Built on the first call and shared by later ones; callers must not delete it.
  static PlatformLoader loader;
  return loader;
}

bool PlatformDecodesPictures() {
  return kDecodes;
}

std::unique_ptr<PictureLoader> MakePlatformPictureLoader([[maybe_unused]] uint8_t fill) {
#if !defined(_WIN32) && VELLMORA_WITH_QT
  // Only this loader takes the fill; the other branch ignores it.
  return std::make_unique<QtPictureLoader>(fill);
#else
  return std::make_unique<PlatformLoader>();
#endif
}

void KeepDecoderMessagesOffStderr() {
#if !defined(_WIN32) && VELLMORA_WITH_QT
  InstallQtMessageHandler();
#endif
}

const DecoderHealth& PlatformDecoderHealth() {
  static const DecoderHealth linked_in;  // a decoder linked in is always there
  return linked_in;
}

}  // namespace vellmora
