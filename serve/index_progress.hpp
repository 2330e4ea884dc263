#pragma once

// How far the background index run has come, written by the run's thread
// and read by the server's: files done of all, and how many runs ended.

#include <atomic>
#include <cstddef>

namespace vellmora::serve {

struct IndexProgress {
  std::atomic<bool> running{false};
  std::atomic<size_t> done{0};
  std::atomic<size_t> total{0};
  // Runs ended so far: the page refreshes its results when this changes.
  std::atomic<size_t> runs_ended{0};
  // The last run could not finish (the index could not be written, a PATH
  // went missing); a run that finished with files it did not show has not
  // failed: it counts them.
  std::atomic<bool> last_run_failed{false};
  std::atomic<size_t> last_run_rejected{0};
};

}  // namespace vellmora::serve
