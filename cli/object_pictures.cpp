#include "cli/object_pictures.hpp"

#include "cli/opened_file.hpp"
#include "reader/object_list.hpp"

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

// The reason a file is not shown: the text its message box shows, or that
// box's title for a missing map, whose text is a long explanation.
std::string Reason(const OutcomeRecord& outcome) {
  if (outcome.outcome == Outcome::kNoResourceMap) return kNoMapTitle;
  return OutcomeText(outcome);
}

}  // namespace

const Picture* ObjectPictures::Shown(const ShownObject& object) const {
  if (object.picture < 1 || object.picture > static_cast<int>(bitmaps.size())) return nullptr;
  const Picture& picture = bitmaps[object.picture - 1];
  return picture.IsNull() ? nullptr : &picture;
}

ObjectPictures ReadObjectPictures(const std::string& path) {
  OpenedFile file(path);
  ParseIFF& reader = file.reader();
  HeadlessServices& services = file.services();

  ObjectPictures out;
  out.file = path;
  out.outcome = reader.LoadOutcome;
  if (!out.Loaded()) {
    out.reason = Reason(out.outcome);
    return out;
  }
  for (int i = 0; i < services.ListCount(); ++i) {
    services.ListSelect(i);
    out.objects.push_back({i, reader.ObjectName[i], reader.ObjectID[i], reader.Price[i],
                           static_cast<uint8_t>(reader.RoomFlags[i]),
                           static_cast<uint8_t>(reader.TypeFlags[i]), services.Caption("Text1"),
                           services.Caption("Text2"), reader.CatalogName, reader.CatalogDesc,
                           std::max(services.Picture1(), 0)});
  }
  out.bitmaps = services.TakeImageList();
  return out;
}

std::vector<std::string> RoomNames(uint8_t flags) {
  return BitNames(flags, RoomTextFor);
}

std::vector<std::string> TypeNames(uint8_t flags) {
  return BitNames(flags, TypeTextFor);
}

}  // namespace vellmora::cli
