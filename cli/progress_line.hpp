#pragma once

// The self-updating progress line of a pass over many files: one line on
// stderr, rewritten in place (files done of total, objects found, files a
// second, time left) and cleared at the end. Shown only when stderr is a
// terminal and the user did not ask for quiet, so logs and pipes get nothing.

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

namespace vellmora::cli {

// Whether stderr is a terminal.
bool StderrIsTerminal();

class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;

  // `out` null shows nothing.
  ProgressLine(std::FILE* out, size_t total);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Called after each file; redraws at most a few times a second, and always
  // for the first file and the last.
  void Update(size_t done, size_t objects);
  // Erases the line (once drawn); the destructor does it too.
  void Clear();

  // The text of the line for these counts after `elapsed`.
  static std::string Text(size_t done, size_t total, size_t objects,
                          std::chrono::duration<double> elapsed);

 private:
  std::FILE* out_;
  size_t total_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point drawn_at_{};
  bool shown_ = false;
};

}  // namespace vellmora::cli
