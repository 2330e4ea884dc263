#pragma once

// A limit on how long a piece of a test may take, for code whose fault is a
// hang: the piece runs on a thread of its own, and when it has not finished
// in time the whole test program ends with a message (a hung thread can be
// neither stopped nor joined), so that the hang shows as this test's failure
// at once rather than as the run's time-out.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace vellmora::testing {

template <class Body>
void WithinDeadline(const char* what, std::chrono::seconds limit, Body body) {
  struct State {
    std::mutex mutex;
    std::condition_variable done_changed;
    bool done = false;
    std::exception_ptr failure;
  };
  auto state = std::make_shared<State>();
  std::thread runner([state, &body] {
    std::exception_ptr failure;
    try {
      body();
    } catch (...) {
      failure = std::current_exception();
    }
    std::lock_guard lock(state->mutex);
    state->failure = failure;
    state->done = true;
    state->done_changed.notify_one();
  });
  {
    std::unique_lock lock(state->mutex);
    if (!state->done_changed.wait_for(lock, limit, [&] { return state->done; })) {
      std::fprintf(stderr, "FAILED: %s did not finish within %lld s\n", what,
                   static_cast<long long>(limit.count()));
      std::fflush(stderr);
      std::_Exit(1);
    }
  }
  runner.join();
  if (state->failure) std::rethrow_exception(state->failure);
}

}  // namespace vellmora::testing
