/*
 * Chooses the default thread count, falling back to one when the number of cores is unknown.
 */
#include "cli/parallel_pass.hpp"

namespace vellmora::cli {

unsigned DefaultJobs() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? cores : 1;
}

}  // namespace vellmora::cli
