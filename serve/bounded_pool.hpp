#pragma once

// The server's worker threads, with a bound on the jobs taken in: once that
// many are running or wait for a worker, the thread that hands them in waits
// too.

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vellmora::serve {

class BoundedPool : public httplib::TaskQueue {
 public:
  BoundedPool(size_t threads, size_t most_jobs);
  ~BoundedPool() override;

  void enqueue(std::function<void()> job) override;
  void shutdown() override;

 private:
  void Work();

  size_t most_;
  size_t taken_ = 0;  // jobs queued or running
  bool ending_ = false;
  std::deque<std::function<void()>> jobs_;
  std::mutex mutex_;
  std::condition_variable has_job_;
  std::condition_variable has_room_;
  std::vector<std::thread> threads_;
};

}  // namespace vellmora::serve
