#include "serve/query_bound.hpp"

namespace vellmora::serve {

namespace {

// SQLite's virtual machine instructions between two checks: about a
// millisecond's work, so a check costs nothing next to it.
constexpr int kInstructionsBetweenChecks = 10000;

}  // namespace

QueryBound::QueryBound(index::Database& db, Clock::duration most, const std::atomic<bool>& stopping)
    : db_(db), deadline_(Clock::now() + most), stopping_(stopping) {
  sqlite3_progress_handler(db_.handle(), kInstructionsBetweenChecks, &QueryBound::Check, this);
}

QueryBound::~QueryBound() {
  sqlite3_progress_handler(db_.handle(), 0, nullptr, nullptr);
}

int QueryBound::Check(void* bound) {
  const auto* self = static_cast<const QueryBound*>(bound);
  return self->stopping_ || Clock::now() > self->deadline_ ? 1 : 0;
}

}  // namespace vellmora::serve
