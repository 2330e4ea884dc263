#pragma once

// One pass over a list of inputs on several threads, with the results handed
// on in input order: `work(i)` runs on a pool of standard threads, each taking
// the next index; `deliver(i, result)` runs on the calling thread for i = 0,
// 1, 2, ... in turn. Results that are done early wait in a small reorder
// window (a few per thread), and no thread starts an index beyond it, so the
// memory held stays in proportion to the threads, not to the inputs. Output
// is the same for every number of threads.
//
// A thread is woken only when it has something to do: a worker wakes the
// calling thread only for the very result it waits for, and the calling
// thread wakes the workers waiting for room only once half the window is
// free. A pass over
// thousands of small files would otherwise spend much of its time switching
// threads.
//
// With a `State` type, each thread holds one State of its own (made as the
// thread starts, with no arguments) and `work(state, i)` is given it: what a
// thread keeps from one input to the next, as a walk's file opener keeps the
// last folder it opened.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

namespace vellmora::walk {

// The number of threads to use by default: one per core.
unsigned DefaultJobs();

// The State of a pass whose work keeps nothing between its inputs.
struct NoState {};

// Whether the calling thread works on inputs too, whenever the result it is
// to hand on next is not there yet (`jobs` threads in all), or only hands
// the results on (beside `jobs` helpers): for a pass whose hand-on is the
// slower side, which then never waits for a piece of work of its own.
enum class Caller { kWorksToo, kHandsOnOnly };

template <class Result, class State = NoState, class Work, class Deliver>
void ParallelPass(size_t count, unsigned jobs, Work work, Deliver deliver,
                  Caller caller = Caller::kWorksToo) {
  if (jobs == 0) jobs = 1;
  if (jobs > count) jobs = static_cast<unsigned>(count > 0 ? count : 1);
  const size_t window = 8 * static_cast<size_t>(jobs);
  const bool caller_works = caller == Caller::kWorksToo;

  std::mutex mutex;
  std::condition_variable ready;  // the awaited result arrived, or the pass stops
  std::condition_variable room;   // the window moved on, or the pass stops
  std::vector<std::optional<Result>> slots(window);
  size_t next = 0;            // the next index to work on
  size_t delivered = 0;       // indexes below this have been handed on
  bool awaiting = false;      // the calling thread waits for slot `delivered`
  unsigned waiting_room = 0;  // helpers waiting for the window to move on
  bool stop = false;
  std::exception_ptr failure;

  auto work_on = [&work](State& state, size_t i) {
    if constexpr (std::is_invocable_v<Work&, State&, size_t>) {
      return work(state, i);
    } else {
      (void)state;
      return work(i);
    }
  };
  // Works on index i with the lock released; false when the work failed.
  auto run = [&](std::unique_lock<std::mutex>& lock, size_t i, State& state) {
    lock.unlock();
    try {
      std::optional<Result> result(work_on(state, i));
      lock.lock();
      slots[i % window] = std::move(result);
      if (awaiting && i == delivered) ready.notify_one();
      return true;
    } catch (...) {
      lock.lock();
      if (!failure) failure = std::current_exception();
      stop = true;
      room.notify_all();
      ready.notify_one();
      return false;
    }
  };
  auto helper = [&] {
    State state;
    std::unique_lock lock(mutex);
    for (;;) {
      while (!stop && next < count && next >= delivered + window) {
        ++waiting_room;
        room.wait(lock);
        --waiting_room;
      }
      if (stop || next >= count || !run(lock, next++, state)) return;
    }
  };

  {
    // The calling thread is one of the `jobs`: it works on the next index
    // whenever the result it has to hand on next is not there yet.
    std::vector<std::jthread> pool;
    const unsigned helpers = caller_works ? jobs - 1 : jobs;
    pool.reserve(helpers);
    for (unsigned t = 0; t < helpers; ++t) pool.emplace_back(helper);
    try {
      State state;
      std::unique_lock lock(mutex);
      while (delivered < count && !stop) {
        std::optional<Result>& slot = slots[delivered % window];
        if (!slot) {
          if (caller_works && next < count && next < delivered + window) {
            run(lock, next++, state);
          } else {
            awaiting = true;
            ready.wait(lock, [&] { return stop || slot.has_value(); });
            awaiting = false;
          }
          continue;
        }
        Result result = std::move(*slot);
        slot.reset();
        const size_t i = delivered++;
        // The helpers waiting for room are woken once half the window is
        // free, together: when the hand-on is the slower side, waking one
        // for every result handed on cost a wake-up (and, woken all at once,
        // a wake-up of every helper) per result.
        if (waiting_room > 0 && next + window / 2 <= delivered + window) room.notify_all();
        lock.unlock();
        deliver(i, std::move(result));
        lock.lock();
      }
    } catch (...) {
      std::lock_guard lock(mutex);
      if (!failure) failure = std::current_exception();
      stop = true;
    }
    {
      std::lock_guard lock(mutex);
      stop = stop || delivered < count;
    }
    room.notify_all();
  }  // the pool joins here
  if (failure) std::rethrow_exception(failure);
}

}  // namespace vellmora::walk
