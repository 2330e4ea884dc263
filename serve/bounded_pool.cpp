/*
 * Runs jobs in the order queued on a fixed set of threads; a job counts against the bound from
 * enqueue until it has returned, so a full pool holds its caller back.
 */
#include "serve/bounded_pool.hpp"

namespace vellmora::serve {

// With 8 threads and most_jobs 4 the bound is 8, so it never keeps a worker idle.
BoundedPool::BoundedPool(size_t threads, size_t most_jobs) : most_(std::max(most_jobs, threads)) {
  for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

BoundedPool::~BoundedPool() {
  shutdown();
}

void BoundedPool::enqueue(std::function<void()> job) {
  std::unique_lock lock(mutex_);
  has_room_.wait(lock, [this] { return taken_ < most_; });
  ++taken_;
  jobs_.push_back(std::move(job));
  has_job_.notify_one();
}

void BoundedPool::shutdown() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  has_job_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void BoundedPool::Work() {
  while (true) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      has_job_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
      // Jobs taken in are run before the end: each holds a connection.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Run without the lock, so that other workers and enqueue can go on meanwhile.
    job();
    {
      std::lock_guard lock(mutex_);
      --taken_;
    }
    has_room_.notify_one();
  }
}

}  // namespace vellmora::serve
