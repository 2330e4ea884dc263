/*
 * One build switch picks both the shared loader and the answer about decoding, so the two branches
 * must agree.
 */
#include "hostile_loader.hpp"

#ifdef VELLMORA_WITH_QT
#include "qt_picture_loader.hpp"
#endif

namespace vellmora::hostile {

PictureLoader& HostileLoader() {
#ifdef VELLMORA_WITH_QT
  // Built on the first call; later calls return this same object.
  static QtPictureLoader loader;
#else
  static NullPictureLoader loader;
#endif
  return loader;
}

bool HostileLoaderDecodes() {
#ifdef VELLMORA_WITH_QT
  return true;
#else
  return false;
#endif
}

}  // namespace vellmora::hostile
