#include "cli/index_access.hpp"

#include <ostream>

#include "cli/exit_status.hpp"
#include "cli/index_commands.hpp"
#include "cli/picture_pass.hpp"

namespace vellmora::cli {

OpenedIndex OpenIndexFor(const std::string& command, const std::string& db, index::OpenMode mode,
                         std::ostream& err, index::OpenNotes* notes) {
  OpenedIndex opened;
  opened.path = db.empty() ? index::DefaultIndexPath() : db;
  if (opened.path.empty()) {
    err << "vellmora " << command
        << ": no --db given, and neither XDG_CACHE_HOME nor HOME is set\n";
    opened.status = ExitStatusFor(Ending::kUsage);
    return opened;
  }
  try {
    opened.db = index::OpenIndex(opened.path, mode, notes);
  } catch (const index::IndexError& e) {
    err << "vellmora " << command << ": " << Printable(e.what()) << "\n";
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
  command.add_option("--db", db,
                     "The index (default: $XDG_CACHE_HOME/vellmora/index.sqlite, or "
                     "~/.cache/vellmora/index.sqlite)");
}

}  // namespace vellmora::cli
