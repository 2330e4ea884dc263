/*
 * Puts outcomes into words: sentences for people from OutcomeText and RejectionReason, fixed names
 * for programs from OutcomeName. Both switches list every enumerator and have no default, so a
 * compiler that warns of unhandled enumerators points here when one is added. OutcomeNamed goes
 * the other way by comparing with what OutcomeName returns, so each name is spelled in one place.
 */
#include "base/outcome.hpp"

namespace vellmora {

std::string OutcomeText(const OutcomeRecord& record) {
  const std::string& path = record.path;
  const std::string& reason = record.reason;
  switch (record.outcome) {
    case Outcome::kNone:
    case Outcome::kOk:
    case Outcome::kEmptyPath:
      return {};
    case Outcome::kCannotOpen:
      return "Cannot open " + path + ": " + reason;
    case Outcome::kTooLarge:
      return "Cannot read " + path + ": " + reason;
    // This text and the next are fixed and leave out the path, so a caller reporting on several
    // files has to name the file itself.
    case Outcome::kNotAnIff:
      return kNotAnIff;
    case Outcome::kNoResourceMap:
      return kNoMapText;
    case Outcome::kFailed:
      return "Reading " + path + " ended early: " + reason;
    case Outcome::kCannotWrite:
      return "cannot write " + path + ": " + reason;
    case Outcome::kFolderNotOpened:
      return "cannot open the folder " + path + ": " + reason;
    case Outcome::kNotAFolder:
      return path + " is not a folder";
    case Outcome::kFolderNotMade:
      return "cannot make the folder " + path + ": " + reason;
    case Outcome::kNameTaken:
      return path + " exists and is not a folder";
    case Outcome::kLinkNotReplaced:
      return "cannot replace the link " + path + ": " + reason;
    case Outcome::kFolderReplaced:
      return "the folder " + path + " keeps being replaced";
  }
  // Reached only by a value that is no enumerator, since each case above returns.
  return {};
}

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::kNone:
      return "none";
    case Outcome::kOk:
      return "ok";
    case Outcome::kEmptyPath:
      return "empty-path";
    case Outcome::kCannotOpen:
      return "cannot-open";
    case Outcome::kTooLarge:
      return "too-large";
    case Outcome::kNotAnIff:
      return "not-an-iff";
    case Outcome::kNoResourceMap:
      return "no-resource-map";
    case Outcome::kFailed:
      return "failed";
    case Outcome::kCannotWrite:
      return "cannot-write";
    case Outcome::kFolderNotOpened:
      return "folder-not-opened";
    case Outcome::kNotAFolder:
      return "not-a-folder";
    case Outcome::kFolderNotMade:
      return "folder-not-made";
    case Outcome::kNameTaken:
      return "name-taken";
    case Outcome::kLinkNotReplaced:
      return "link-not-replaced";
    case Outcome::kFolderReplaced:
      return "folder-replaced";
  }
  return "none";
}

Outcome OutcomeNamed(std::string_view name) {
  for (Outcome outcome : {Outcome::kOk, Outcome::kEmptyPath, Outcome::kCannotOpen,
                          Outcome::kNotAnIff, Outcome::kNoResourceMap, Outcome::kFailed}) {
    // Compares the characters, not the pointers, and exactly: "OK" does not match "ok".
    if (name == OutcomeName(outcome)) return outcome;
  }
  // "none" ends here too, so a caller cannot tell it from an unknown name.
  return Outcome::kNone;
}

std::string RejectionReason(const OutcomeRecord& outcome) {
  // kNoMapText runs over three lines; the title keeps the reason to one.
  if (outcome.outcome == Outcome::kNoResourceMap) return kNoMapTitle;
  return OutcomeText(outcome);
}

}  // namespace vellmora
