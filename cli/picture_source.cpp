#include "picture_source.hpp"

#ifdef VELLMORA_WITH_QT
#include "qt_picture_loader.hpp"
#endif

namespace vellmora::cli {

PictureSource::PictureSource() {
#ifdef VELLMORA_WITH_QT
  loader_ = std::make_unique<QtPictureLoader>();
#else
  loader_ = std::make_unique<NullPictureLoader>();
#endif
}

PictureSource::~PictureSource() = default;

}  // namespace vellmora::cli
