// The pass over many files: results handed on in input order whatever the
// number of threads and however long each input takes, no input started
// beyond the reorder window, helpers put back to work once the window moves
// on, and a failure on either side ending the pass with that failure.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/deadline.hpp"
#include "walk/parallel_pass.hpp"

namespace vellmora::walk {
namespace {

// Work whose length varies from input to input, so that later inputs often
// finish before earlier ones.
int SlowSquare(size_t i) {
  std::this_thread::sleep_for(std::chrono::microseconds((i * 7919) % 13 * 50));
  return static_cast<int>(i * i);
}

TEST(ParallelPass, HandsOnEveryResultInInputOrder) {
  for (unsigned jobs : {1u, 2u, 3u, 8u}) {
    for (size_t count : {size_t{0}, size_t{1}, size_t{5}, size_t{200}}) {
      std::vector<size_t> order;
      std::vector<int> results;
      ParallelPass<int>(count, jobs, SlowSquare, [&](size_t i, int result) {
        order.push_back(i);
        results.push_back(result);
      });
      ASSERT_EQ(order.size(), count) << jobs << " jobs";
      for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(order[i], i) << jobs << " jobs, " << count << " inputs";
        EXPECT_EQ(results[i], static_cast<int>(i * i)) << jobs << " jobs";
      }
    }
  }
}

// No input is started more than the window (eight per thread) ahead of the
// results handed on, however slow the hand-on is: the memory held stays in
// proportion to the threads.
TEST(ParallelPass, StartsNoInputBeyondTheWindow) {
  constexpr unsigned kJobs = 3;
  std::atomic<size_t> delivered{0};
  std::atomic<size_t> furthest_ahead{0};
  ParallelPass<int>(
      300, kJobs,
      [&](size_t i) {
        const size_t ahead = i - delivered.load();
        size_t seen = furthest_ahead.load();
        while (ahead > seen && !furthest_ahead.compare_exchange_weak(seen, ahead)) {
        }
        return 0;
      },
      [&](size_t i, int) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        delivered = i + 1;
      });
  EXPECT_EQ(delivered.load(), 300u);
  // The pass moves its window on just before it hands a result on, so a
  // thread may start input i + window while result i is being handed on.
  EXPECT_LE(furthest_ahead.load(), 8u * kJobs);
}

TEST(ParallelPass, AFailureEndsThePassWithThatFailure) {
  struct Case {
    const char* name;
    bool in_work;  // else in the hand-on
  };
  for (const Case& c : {Case{"work", true}, Case{"hand-on", false}}) {
    for (unsigned jobs : {1u, 2u, 4u}) {
      std::vector<size_t> handed_on;
      const auto run = [&] {
        ParallelPass<int>(
            1000, jobs,
            [&](size_t i) {
              if (c.in_work && i == 40) throw std::runtime_error("input 40");
              return static_cast<int>(i);
            },
            [&](size_t i, int) {
              if (!c.in_work && i == 40) throw std::runtime_error("input 40");
              handed_on.push_back(i);
            });
      };
      EXPECT_THROW(run(), std::runtime_error) << c.name << ", " << jobs << " jobs";
      // Results before the failing input were handed on in order (all of
      // them when the hand-on failed; a failed input stops the pass at
      // once), nothing from it on.
      if (c.in_work) {
        EXPECT_LE(handed_on.size(), 40u) << jobs << " jobs";
      } else {
        EXPECT_EQ(handed_on.size(), 40u) << jobs << " jobs";
      }
      for (size_t i = 0; i < handed_on.size(); ++i) ASSERT_EQ(handed_on[i], i) << c.name;
    }
  }
}

using std::chrono::seconds;

// Waits, at most `limit`, until `ready()`; what the test then sees tells
// whether it came.
template <class Ready>
void WaitUntil(Ready ready, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!ready() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// The calling thread, its own inputs done, waits for the very input a helper
// works on, and that helper fails: the pass ends with the failure at once.
TEST(ParallelPass, AHelperFailingOnTheAwaitedInputEndsThePass) {
  testing::WithinDeadline("a pass whose helper fails on the awaited input", seconds(30), [] {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> helper_started{false};
    const auto run = [&] {
      ParallelPass<int>(
          6, 2,
          [&](size_t i) {
            if (std::this_thread::get_id() != caller) {
              helper_started = true;
              std::this_thread::sleep_for(std::chrono::milliseconds(200));
              throw std::runtime_error("helper");
            }
            WaitUntil([&] { return helper_started.load(); });  // the helper holds an input
            return static_cast<int>(i);
          },
          [](size_t, int) {});
    };
    EXPECT_THROW(run(), std::runtime_error);
    EXPECT_TRUE(helper_started);
  });
}

// A slow helper and a fast calling thread: the caller works ahead only as far
// as the window reaches, so no result overwrites one not yet handed on.
TEST(ParallelPass, AFastCallerWorksAheadOnlyAsFarAsTheWindow) {
  constexpr unsigned kJobs = 2;
  testing::WithinDeadline("a pass with a slow helper", seconds(60), [] {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> helper_started{false};
    std::atomic<size_t> delivered{0};
    std::atomic<size_t> furthest_ahead{0};
    std::vector<size_t> order;
    std::vector<size_t> results;
    ParallelPass<size_t>(
        300, kJobs,
        [&](size_t i) {
          const size_t ahead = i - delivered.load();
          size_t seen = furthest_ahead.load();
          while (ahead > seen && !furthest_ahead.compare_exchange_weak(seen, ahead)) {
          }
          if (std::this_thread::get_id() == caller) {
            WaitUntil([&] { return helper_started.load(); });
          } else {
            helper_started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
          return i * i;
        },
        [&](size_t i, size_t result) {
          order.push_back(i);
          results.push_back(result);
          delivered = i + 1;
        });
    ASSERT_EQ(order.size(), 300u);
    for (size_t i = 0; i < order.size(); ++i) {
      ASSERT_EQ(order[i], i);
      ASSERT_EQ(results[i], i * i) << "input " << i;
    }
    EXPECT_LE(furthest_ahead.load(), 8u * kJobs);
  });
}

// Helpers that waited for the window to move on are put back to work: the
// inputs past the first window are not all left to the calling thread.
TEST(ParallelPass, HelpersWaitingForRoomAreWokenWhenTheWindowMovesOn) {
  constexpr unsigned kJobs = 4;
  constexpr size_t kWindow = 8 * kJobs;
  testing::WithinDeadline("a pass whose helpers wait for room", seconds(60), [] {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<size_t> finished{0};
    std::atomic<bool> helper_past_window{false};
    std::atomic<bool> caller_waited{false};
    ParallelPass<int>(
        200, kJobs,
        [&](size_t i) {
          const bool on_caller = std::this_thread::get_id() == caller;
          if (!on_caller && i > kWindow) helper_past_window = true;
          // The calling thread leaves the inputs past the first window to
          // the helpers, once.
          if (on_caller && i > kWindow && !caller_waited.exchange(true)) {
            WaitUntil([&] { return helper_past_window.load(); });
          }
          ++finished;
          return 0;
        },
        [&](size_t i, int) {
          // While the first result is handed on, the helpers finish the rest
          // of the window and then, finding it full, wait for room. (The
          // pause lets each of them reach that wait; a helper still on its
          // way to it could only hide the fault, never fail a sound pass.)
          if (i == 0) {
            WaitUntil([&] { return finished.load() > kWindow; });
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
          }
        });
    EXPECT_EQ(finished.load(), 200u);
    EXPECT_TRUE(helper_past_window) << "no helper took an input after waiting for room";
  });
}

// A calling thread that only hands results on works on no input, whatever
// the number of helpers, and every result still comes in input order.
TEST(ParallelPass, ACallerThatOnlyHandsOnWorksOnNoInput) {
  for (const unsigned jobs : {1u, 2u, 5u}) {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<size_t> on_caller{0};
    std::vector<size_t> order;
    ParallelPass<int>(
        150, jobs,
        [&](size_t i) {
          if (std::this_thread::get_id() == caller) ++on_caller;
          return SlowSquare(i);
        },
        [&](size_t i, int result) {
          EXPECT_EQ(result, static_cast<int>(i * i));
          order.push_back(i);
        },
        Caller::kHandsOnOnly);
    EXPECT_EQ(on_caller.load(), 0u) << jobs << " helpers";
    ASSERT_EQ(order.size(), 150u);
    for (size_t i = 0; i < order.size(); ++i) ASSERT_EQ(order[i], i) << jobs << " helpers";
  }
}

// What a thread keeps from one input to the next: made on the thread that
// uses it, and counting the inputs that thread worked on.
struct ThreadState {
  std::thread::id made_on = std::this_thread::get_id();
  size_t inputs = 0;
};

TEST(ParallelPass, EachThreadKeepsAStateOfItsOwn) {
  for (const unsigned jobs : {1u, 4u}) {
    std::atomic<size_t> foreign{0};
    std::vector<size_t> seen_before(100);
    ParallelPass<size_t, ThreadState>(
        100, jobs,
        [&](ThreadState& state, size_t i) {
          if (state.made_on != std::this_thread::get_id()) ++foreign;
          SlowSquare(i);
          return state.inputs++;
        },
        [&](size_t i, size_t before) { seen_before[i] = before; });
    EXPECT_EQ(foreign.load(), 0u) << jobs << " threads";
    // Each thread's count went up by one for each of its inputs: with one
    // thread, the one count saw every input before.
    if (jobs == 1) {
      for (size_t i = 0; i < seen_before.size(); ++i) EXPECT_EQ(seen_before[i], i);
    }
  }
}

}  // namespace
}  // namespace vellmora::walk
