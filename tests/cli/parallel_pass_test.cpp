// The pass over many files: results handed on in input order whatever the
// number of threads and however long each input takes, no input started
// beyond the reorder window, and a failure on either side ending the pass
// with that failure.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "cli/parallel_pass.hpp"

namespace vellmora::cli {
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

}  // namespace
}  // namespace vellmora::cli
