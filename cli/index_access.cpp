/*
 * Turns a command's --db choice into an open index, or into a message on `err` and an exit status.
 * OpenIndexFor takes its path from IndexPathFor; a caller tests `db` before use and passes the
 * same struct to ReportReadFailure when a later read fails.
 */
#include "cli/index_access.hpp"

#include <ostream>
#include <string>

#include "cli/exit_status.hpp"
#include "cli/index_commands.hpp"
#include "cli/picture_pass.hpp"

namespace vellmora::cli {

std::optional<std::string> IndexPathFor(const std::string& command, const std::string& db,
                                        std::ostream& err) {
  std::string path = db.empty() ? index::DefaultIndexPath() : db;
  if (!path.empty()) return path;
  err << "vellmora " << command << ": no --db given, " << index::kNoDefaultIndexPlace << "\n";
  return std::nullopt;
}

OpenedIndex OpenIndexFor(const std::string& command, const std::string& db, index::OpenMode mode,
                         std::ostream& err) {
  OpenedIndex opened;
  const std::optional<std::string> path = IndexPathFor(command, db, err);
  if (!path) {
    // IndexPathFor has already written the message, so only the status is set; `path` stays empty
    // and `db` null.
    opened.status = ExitStatusFor(Ending::kUsage);
    return opened;
  }
  opened.path = *path;
  index::IndexResult<std::unique_ptr<index::Database>> result = index::OpenIndex(opened.path, mode);
  if (result.ok()) {
    // Moved, since a unique_ptr cannot be copied; `status` keeps its initial 0.
    opened.db = std::move(result.value());
  } else {
    err << "vellmora " << command << ": " << Printable(result.failure().message) << "\n";
    opened.status = ExitStatusFor(Ending::kUnusableIndex);
  }
  return opened;
}

int ReportReadFailure(const std::string& command, const OpenedIndex& opened,
                      const index::IndexFailure& failure, std::ostream& err) {
  err << "vellmora " << command << ": cannot read " << Printable(opened.path) << ": "
      << Printable(failure.message) << "\n";
  return ExitStatusFor(Ending::kUnusableIndex);
}

void AddDbOption(CLI::App& command, std::string& db) {
  // CLI11 writes to `db` by reference while parsing, so the string must outlive the parse. Left
  // empty, it makes IndexPathFor choose the default path.
  command.add_option("--db", db,
                     std::string("The index (default: ") + index::kDefaultIndexPlace + ")");
}

void TellLeftOut(const std::string& command, int64_t objects, std::ostream& err) {
  if (objects <= 0) return;
  err << "vellmora " << command << ": " << objects << (objects == 1 ? " object" : " objects")
      << " left out: their files changed since the last index; run vellmora index\n";
}

}  // namespace vellmora::cli
