/*
 * Picks the default thread count, at least one even when the core count is unknown.
 */
#include "walk/parallel_pass.hpp"

namespace vellmora::walk {

unsigned DefaultJobs() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? cores : 1;
}

}  // namespace vellmora::walk
