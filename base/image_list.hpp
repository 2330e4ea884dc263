#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "base/picture.hpp"

namespace vellmora {

// The storage of the image list ImageList1, for every toolkit: pictures
// numbered from 1 in the order appended. An item number outside the list
// gives a null picture rather than failing, so a caller that addresses the
// list by a bitmap entry's index never reads out of range.
class ImageList {
 public:
  void Clear() { pictures_.clear(); }
  void Add(Picture picture) { pictures_.push_back(std::move(picture)); }
  int Count() const { return static_cast<int>(pictures_.size()); }
  const Picture& Item(int n) const {
    static const Picture kNull;
    return n >= 1 && n <= Count() ? pictures_[static_cast<size_t>(n) - 1] : kNull;
  }
  // Hands the pictures over, in order, leaving the list empty.
  std::vector<Picture> Take() { return std::exchange(pictures_, {}); }

 private:
  std::vector<Picture> pictures_;
};

}  // namespace vellmora
