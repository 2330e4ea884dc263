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
  std::atomic<bool> last_run_failed{false};
};

}  // namespace vellmora::serve
