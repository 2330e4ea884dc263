#pragma once

// The server's worker threads, with a bound on the connections taken in:
// once that many are being served or wait for a worker, the thread that
// accepts connections waits too, and further clients wait in the system's
// listen queue instead of in the program's memory. Each job may be wrapped
// as it is taken in, on the accepting thread before it accepts again.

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
  using Wrap = std::function<std::function<void()>(std::function<void()>)>;

  BoundedPool(size_t threads, size_t most_connections, Wrap wrap = {});
  ~BoundedPool() override;

  void enqueue(std::function<void()> job) override;
  void shutdown() override;

 private:
  void Work();

  size_t most_;
  Wrap wrap_;
  size_t taken_ = 0;  // jobs queued or running
  bool ending_ = false;
  std::deque<std::function<void()>> jobs_;
  std::mutex mutex_;
  std::condition_variable has_job_;
  std::condition_variable has_room_;
  std::vector<std::thread> threads_;
};

}  // namespace vellmora::serve
