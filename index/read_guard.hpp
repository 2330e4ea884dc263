#pragma once

// Within the library: a read of the index as its public call ends. What
// the read throws (SQLite's exceptions, another that a damaged file brings
// about, or what the caller's own callback throws while it runs) becomes
// the failure of its IndexResult, so that nothing thrown leaves the
// library.

#include <exception>
#include <utility>

#include "index/index_result.hpp"
#include "index/sqlite.hpp"

namespace vellmora::index {

// The failure that SQLite's error `e` gives a read.
inline IndexFailure ReadFailure(const SqliteError& e) {
  switch (e.code()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return {IndexFault::kBusy, e.what()};
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return {IndexFault::kUnusable, e.what()};
    default:
      return {IndexFault::kReadFailed, e.what()};
  }
}

// Runs `read`, which returns a T, and gives its value or how it failed.
template <typename T, typename Read>
IndexResult<T> Guarded(Read&& read) {
  try {
    return IndexResult<T>(std::forward<Read>(read)());
  } catch (const SqliteError& e) {
    return ReadFailure(e);
  } catch (const std::exception& e) {
    return IndexFailure{IndexFault::kReadFailed, e.what()};
  }
}

}  // namespace vellmora::index
