#pragma once

// How a call into the index ends when it cannot do its work. The public
// calls of index/ that can fail return an IndexResult instead of throwing:
// SQLite's exceptions stay inside the library, and the front ends (the tool,
// the web app) each turn one failure type into their own message and status.

#include <string>
#include <utility>
#include <variant>

namespace vellmora::index {

enum class IndexFault {
  kUnusable,     // no index there, not an index, damaged, or of a newer schema
  kReadFailed,   // a read did not go through (a failing device, say)
  kWriteFailed,  // a write did not go through: a full disk, a failing device
  kBusy,         // another run holds the index
};

struct IndexFailure {
  IndexFault fault = IndexFault::kUnusable;
  std::string message;  // for the user, without the program's name
};

// What a call that returns no value gives when it went through.
struct Done {};

// A value, or the failure that kept it from being had.
template <typename T>
class [[nodiscard]] IndexResult {
 public:
  IndexResult(T value) : held_(std::in_place_index<0>, std::move(value)) {}
  IndexResult(IndexFailure failure) : held_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return held_.index() == 0; }
  T& value() { return std::get<0>(held_); }
  const T& value() const { return std::get<0>(held_); }
  const IndexFailure& failure() const { return std::get<1>(held_); }

 private:
  std::variant<T, IndexFailure> held_;
};

}  // namespace vellmora::index
