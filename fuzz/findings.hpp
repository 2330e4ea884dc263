#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vellmora::hostile {

// Collects the promises a run broke.
class Findings {
 public:
  void Expect(bool kept, const std::string& promise) {
    if (!kept) broken_.push_back(promise);
  }
  std::vector<std::string> Take() { return std::move(broken_); }

 private:
  std::vector<std::string> broken_;
};

}  // namespace vellmora::hostile
