#pragma once

#include <memory>

#include "picture_loader.hpp"

namespace vellmora::cli {

// The picture loader of this build: QtGui's where the build has Qt, none
// otherwise (every picture then reads as a null placeholder).
class PictureSource {
 public:
  PictureSource();
  ~PictureSource();
  PictureLoader& loader() { return *loader_; }

 private:
  std::unique_ptr<PictureLoader> loader_;
};

}  // namespace vellmora::cli
