#include "base/outcome.hpp"

namespace vellmora {

std::string OutcomeText(const OutcomeRecord& record) {
  switch (record.outcome) {
    case Outcome::kNone:
    case Outcome::kOk:
    case Outcome::kEmptyPath:
      return {};
    case Outcome::kCannotOpen:
      return "Cannot open " + record.path + ": " + record.reason;
    case Outcome::kNotAnIff:
      return kNotAnIff;
    case Outcome::kNoResourceMap:
      return kNoMapText;
    case Outcome::kFailed:
      return "Reading " + record.path + " ended early: " + record.reason;
  }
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
    case Outcome::kNotAnIff:
      return "not-an-iff";
    case Outcome::kNoResourceMap:
      return "no-resource-map";
    case Outcome::kFailed:
      return "failed";
  }
  return "none";
}

Outcome OutcomeNamed(std::string_view name) {
  for (Outcome outcome : {Outcome::kOk, Outcome::kEmptyPath, Outcome::kCannotOpen,
                          Outcome::kNotAnIff, Outcome::kNoResourceMap, Outcome::kFailed}) {
    if (name == OutcomeName(outcome)) return outcome;
  }
  return Outcome::kNone;
}

std::string RejectionReason(const OutcomeRecord& outcome) {
  if (outcome.outcome == Outcome::kNoResourceMap) return kNoMapTitle;
  return OutcomeText(outcome);
}

}  // namespace vellmora
