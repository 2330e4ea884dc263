#pragma once

// One pass over a list of inputs on several threads, with the results handed
// on in input order: `work(i)` runs on a pool of standard threads, each taking
// the next index; `deliver(i, result)` runs on the calling thread for i = 0,
// 1, 2, ... in turn. Results that are done early wait in a small reorder
// window (a few per thread), and no thread starts an index beyond it, so the
// memory held stays in proportion to the threads, not to the inputs. Output
// is the same for every number of threads.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vellmora::cli {

// The number of threads to use by default: one per core.
unsigned DefaultJobs();

template <class Result, class Work, class Deliver>
void ParallelPass(size_t count, unsigned jobs, Work work, Deliver deliver) {
  if (jobs == 0) jobs = 1;
  if (jobs > count) jobs = static_cast<unsigned>(count > 0 ? count : 1);
  const size_t window = 4 * static_cast<size_t>(jobs);

  std::mutex mutex;
  std::condition_variable ready;  // a result arrived, or the pass stops
  std::condition_variable room;   // the window moved on, or the pass stops
  std::vector<std::optional<Result>> slots(window);
  size_t next = 0;       // the next index a worker takes
  size_t delivered = 0;  // indexes below this have been handed on
  bool stop = false;
  std::exception_ptr failure;

  auto worker = [&] {
    for (;;) {
      std::unique_lock lock(mutex);
      room.wait(lock, [&] { return stop || next >= count || next < delivered + window; });
      if (stop || next >= count) return;
      const size_t i = next++;
      lock.unlock();
      try {
        std::optional<Result> result(work(i));
        lock.lock();
        slots[i % window] = std::move(result);
      } catch (...) {
        lock.lock();
        if (!failure) failure = std::current_exception();
        stop = true;
        room.notify_all();
      }
      ready.notify_all();
    }
  };

  {
    std::vector<std::jthread> pool;
    pool.reserve(jobs);
    for (unsigned t = 0; t < jobs; ++t) pool.emplace_back(worker);
    try {
      for (size_t i = 0; i < count; ++i) {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return stop || slots[i % window].has_value(); });
        if (stop) break;
        Result result = std::move(*slots[i % window]);
        slots[i % window].reset();
        delivered = i + 1;
        lock.unlock();
        room.notify_all();
        deliver(i, std::move(result));
      }
    } catch (...) {
      std::lock_guard lock(mutex);
      if (!failure) failure = std::current_exception();
      stop = true;
    }
    room.notify_all();
  }  // the pool joins here
  if (failure) std::rethrow_exception(failure);
}

}  // namespace vellmora::cli
