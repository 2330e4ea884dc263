#pragma once

// Opening the index for a command: the --db path or the default one, and the
// message and exit status when it cannot be used.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "index/index_database.hpp"
#include "index/index_result.hpp"
#include "index/sqlite.hpp"

namespace vellmora::cli {

struct OpenedIndex {
  std::string path;
  std::unique_ptr<index::Database> db;  // null when it could not be opened
  int status = 0;                       // the exit status then
};

// The --db path `db`, or the default one when it is empty; nullopt, with the
// message on `err`, when there is neither.
std::optional<std::string> IndexPathFor(const std::string& command, const std::string& db,
                                        std::ostream& err);

OpenedIndex OpenIndexFor(const std::string& command, const std::string& db, index::OpenMode mode,
                         std::ostream& err);

// Says that a read of the opened index failed ("vellmora find: cannot read
// PATH: why"); returns the exit status for it.
int ReportReadFailure(const std::string& command, const OpenedIndex& opened,
                      const index::IndexFailure& failure, std::ostream& err);

// Says how many objects a command left out because their files are gone or
// changed since the index read them (index::FilesAsIndexed); nothing for 0.
void TellLeftOut(const std::string& command, int64_t objects, std::ostream& err);

}  // namespace vellmora::cli
