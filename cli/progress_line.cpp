/*
 * Draws a progress report on one terminal line. Update decides whether a redraw is due and has
 * Text compose the words, and Clear wipes the line; shown_ records whether one is on screen. A
 * null stream turns the drawing off. Nothing here locks, so calls on one object must not overlap.
 */
#include "cli/progress_line.hpp"

#include <cmath>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vellmora::cli {

namespace {
// Carriage return, then erase to the end of the line: the line is rewritten in
// place whatever its previous length.
constexpr const char* kRewind = "\r\x1b[K";
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
}  // namespace

bool StderrIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

ProgressLine::ProgressLine(std::FILE* out, size_t total) : out_(out), total_(total) {}

// Covers leaving by an exception too, so that a message printed afterwards starts on an empty
// line.
ProgressLine::~ProgressLine() {
  Clear();
}

std::string ProgressLine::Text(size_t done, size_t total, size_t objects,
                               std::chrono::duration<double> elapsed) {
  std::string text = std::to_string(done) + " of " + std::to_string(total) + " files, " +
                     std::to_string(objects) + " objects";
  const double seconds = elapsed.count();
  // Both tests guard the divisions below. For 50 of 200 files after 10 s the rate is 5 files/s and
  // 150 / 5 gives 30 s left.
  if (done > 0 && seconds > 0) {
    const double rate = static_cast<double>(done) / seconds;
    // The subtraction is unsigned, so `done` must not exceed `total`. Rounding up keeps the time
    // at 1 s or more while files remain.
    const double left = static_cast<double>(total - done) / rate;
    text += ", " + std::to_string(std::lround(rate)) + " files/s, " +
            std::to_string(std::lround(std::ceil(left))) + " s left";
  }
  return text;
}

void ProgressLine::Update(size_t done, size_t objects) {
  if (out_ == nullptr) return;
  const Clock::time_point now = Clock::now();
  if (shown_ && done < total_ && now - drawn_at_ < kRedrawEvery) return;
  std::fputs(kRewind, out_);
  std::fputs(Text(done, total_, objects, now - start_).c_str(), out_);
  std::fflush(out_);
  drawn_at_ = now;
  shown_ = true;
}

void ProgressLine::Clear() {
  if (out_ == nullptr || !shown_) return;
  std::fputs(kRewind, out_);
  std::fflush(out_);
  shown_ = false;
}

}  // namespace vellmora::cli
