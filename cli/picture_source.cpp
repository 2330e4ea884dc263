#include "cli/picture_source.hpp"

#include "base/build_info.hpp"

#if VELLMORA_WITH_QT
#include "windows/qt/qt_picture_loader.hpp"
#endif

namespace vellmora::cli {

PictureLoader& ToolPictureLoader() {
#if VELLMORA_WITH_QT
  static QtPictureLoader loader;
#else
  static NullPictureLoader loader;
#endif
  return loader;
}

bool ToolDecodesPictures() {
  return VELLMORA_WITH_QT != 0;
}

}  // namespace vellmora::cli
