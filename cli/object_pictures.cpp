#include "cli/object_pictures.hpp"

#include "pictures/platform_loader.hpp"

namespace vellmora::cli {

namespace {

std::vector<std::string> BitNames(uint8_t flags, std::string (*text_for)(uint8_t)) {
  if (flags == 0) return {text_for(0)};
  std::vector<std::string> names;
  for (int bit = 0; bit < 8; ++bit) {
    if (flags & (1u << bit)) names.push_back(text_for(static_cast<uint8_t>(1u << bit)));
  }
  return names;
}

}  // namespace

ObjectFile ReadObjectPictures(const std::string& path) {
  return ReadObjectFileAt(path, &PlatformPictureLoader());
}

std::string RejectionReason(const OutcomeRecord& outcome) {
  if (outcome.outcome == Outcome::kNoResourceMap) return kNoMapTitle;
  return OutcomeText(outcome);
}

std::vector<std::string> RoomNames(uint8_t flags) {
  return BitNames(flags, RoomTextFor);
}

std::vector<std::string> TypeNames(uint8_t flags) {
  return BitNames(flags, TypeTextFor);
}

}  // namespace vellmora::cli
