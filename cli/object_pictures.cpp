/*
 * Joins the object reader to the platform's picture decoder, whose address both overloads pass
 * along with the file to read.
 */
#include "cli/object_pictures.hpp"

#include "pictures/platform_loader.hpp"

namespace vellmora::cli {

ObjectFile ReadObjectPictures(const std::string& path) {
  return ReadObjectFileAt(path, &PlatformPictureLoader());
}

ObjectFile ReadObjectPictures(FileReader& file, const OutcomeRecord& opened) {
  return ReadOpenedObjectFile(file, opened, &PlatformPictureLoader());
}

}  // namespace vellmora::cli
