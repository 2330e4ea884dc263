#include "cli/object_pictures.hpp"

#include "pictures/platform_loader.hpp"

namespace vellmora::cli {

ObjectFile ReadObjectPictures(const std::string& path) {
  return ReadObjectFileAt(path, &PlatformPictureLoader());
}

}  // namespace vellmora::cli
