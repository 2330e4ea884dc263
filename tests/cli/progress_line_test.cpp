// The progress line's text for known counts and times.
#include <gtest/gtest.h>

#include "cli/progress_line.hpp"

namespace vellmora::cli {
namespace {

struct LineCase {
  size_t done, total, objects;
  double seconds;
  std::string text;
};

TEST(ProgressLine, TextGivesTheRateAndTheTimeLeft) {
  const LineCase cases[] = {
      {0, 10, 0, 0.0, "0 of 10 files, 0 objects"},
      {0, 10, 0, 3.0, "0 of 10 files, 0 objects"},  // no rate before the first file
      {50, 100, 7, 2.0, "50 of 100 files, 7 objects, 25 files/s, 2 s left"},
      // 2.5 files a second rounds to 3; 1.2 s left is shown as 2.
      {1, 4, 2, 0.4, "1 of 4 files, 2 objects, 3 files/s, 2 s left"},
      {3, 3, 9, 1.5, "3 of 3 files, 9 objects, 2 files/s, 0 s left"},
      {10, 1000, 40, 20.0, "10 of 1000 files, 40 objects, 1 files/s, 1980 s left"},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(
        ProgressLine::Text(c.done, c.total, c.objects, std::chrono::duration<double>(c.seconds)),
        c.text);
  }
}

}  // namespace
}  // namespace vellmora::cli
