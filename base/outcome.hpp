#pragma once

#include <string>
#include <string_view>

namespace vellmora {

// How a routine that can fail ended: one enumeration for every such routine
// of the files layer, the reading module, the tool and the windows, so that a
// failure reads the same wherever it is reported.
enum class Outcome {
  kNone,           // the routine has not run yet
  kOk,             // it went through
  kEmptyPath,      // there was no file to open: the path was empty
  kCannotOpen,     // the file could not be opened
  kTooLarge,       // the file is larger than the caller reads whole ("File too large")
  kNotAnIff,       // the file does not begin with the object-file header
  kNoResourceMap,  // the file's header points at no resource map
  kFailed,         // an unexpected failure (out of memory, say) ended it early
  kCannotWrite,    // an output file could not be written
  // An output folder's failures: the folder named could not be opened or is
  // no folder; a folder inside it could not be made, its name is taken by
  // something that is no folder, a link at its name could not be removed, or
  // the name kept being replaced while the folder was made.
  kFolderNotOpened,
  kNotAFolder,
  kFolderNotMade,
  kNameTaken,
  kLinkNotReplaced,
  kFolderReplaced,
};

// An outcome as a routine records it, with what its text names: the file or
// folder concerned and, when the system refused, the system's reason.
struct OutcomeRecord {
  Outcome outcome = Outcome::kNone;
  std::string path;
  std::string reason;

  bool ok() const { return outcome == Outcome::kOk; }
};

// The texts of an object file's rejections, as the message boxes show them;
// a missing map has a title of its own.
inline constexpr const char* kNotAnIff = "Not a Valid IFF";
// The reason a file whose name holds a lone surrogate (found by a walk on
// Windows, kept in WTF-8) is not opened.
inline constexpr const char* kNameNotUnicode = "the name is not valid Unicode";
inline constexpr const char* kNoMapTitle = "No Resource Map!";
inline constexpr const char* kNoMapText =
    "Future versions will support objects\r\nwithout a Resource Map, however\r\n"
    "this version requires one.";

// The text that tells the user about an outcome, as message boxes and the
// tool show it: "Cannot open PATH: REASON", "Not a Valid IFF", "cannot write
// PATH: REASON", ... Empty for kNone, kOk and kEmptyPath, which are no
// failure.
std::string OutcomeText(const OutcomeRecord& record);

// The reason a file is not shown: the text its message box shows, or that
// box's title for a missing map, whose text is a long explanation.
std::string RejectionReason(const OutcomeRecord& outcome);

// A short, stable name for machine-readable output ("ok", "cannot-open", ...),
// and the outcome a name stands for (kNone for no such name).
const char* OutcomeName(Outcome outcome);
Outcome OutcomeNamed(std::string_view name);

}  // namespace vellmora
