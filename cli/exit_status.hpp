#pragma once

// How a command ended, and the one table from that to the tool's exit status,
// which every subcommand uses and the manual page quotes:
//   0  every file read loaded, and every output was written; for `index`,
//      the index brought up to date, where it met files that are no object
//      files (not an IFF, no resource map): a folder of downloads holds such
//      files for good, and a nightly run is not to fail for them
//   1  a file was rejected or could not be read, a folder could not be
//      listed, an output could not be written, or a value did not resolve
//   2  the command cannot run as given: a usage error, a FILE or PATH named
//      on the command line that cannot be opened or does not exist, or an
//      index (--db) that is no index, is damaged or is of a newer schema,
//      or the picture decoder's module cannot be loaded (a broken install)

#include <ostream>
#include <string_view>

namespace vellmora::cli {

enum class Ending {
  kDone,           // everything read and written
  kOnlyOthers,     // `index`: up to date, having met files that are no object files
  kRejected,       // a file rejected, unreadable or cut short; a folder not listed
  kWriteFailed,    // an output (stdout, a picture, a page, a folder) not written
  kNotResolved,    // a registry or profile value, or the game's folder, not found
  kUsage,          // the command line is wrong
  kMissingInput,   // a FILE or PATH named on the command line cannot be opened
  kUnusableIndex,  // the index cannot be opened, read or written
  kNoDecoder,      // the picture decoder's module cannot be loaded
};

constexpr int ExitStatusFor(Ending ending) {
  switch (ending) {
    case Ending::kDone:
    case Ending::kOnlyOthers:
      return 0;
    case Ending::kRejected:
    case Ending::kWriteFailed:
    case Ending::kNotResolved:
      return 1;
    case Ending::kUsage:
    case Ending::kMissingInput:
    case Ending::kUnusableIndex:
    case Ending::kNoDecoder:
      return 2;
  }
  return 2;
}

// Flushes what a command printed; false, with "vellmora COMMAND: cannot
// write the output" on `err`, when not all of it could be written (a full
// disk, a closed pipe): the command then ends with Ending::kWriteFailed.
inline bool OutputWritten(std::string_view command, std::ostream& out, std::ostream& err) {
  out.flush();
  if (out) return true;
  err << "vellmora " << command << ": cannot write the output\n";
  return false;
}

}  // namespace vellmora::cli
