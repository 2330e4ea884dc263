#include "reader/object_list.hpp"

#include <vector>

namespace vellmora {

void FillObjectList(ParseIFF& reader, Services& services) {
  // The tables' ids as entries, so that the link follows the one rule the
  // reading model uses.
  std::vector<ChunkRecord> catalogs(static_cast<size_t>(reader.CatalogCount));
  for (size_t j = 0; j < catalogs.size(); ++j) catalogs[j].id = reader.CatalogID[j];
  std::vector<ChunkRecord> bitmaps(static_cast<size_t>(reader.BitmapCount));
  for (size_t k = 0; k < bitmaps.size(); ++k) bitmaps[k].id = reader.BitmapID[k];
  for (int i = 0; i < reader.ObjectCount; ++i) {
    services.ListAddItem(reader.ObjectName[i] + "  " + std::to_string(reader.ObjectID[i]));
  }
  for (int i = 0; i < reader.ObjectCount; ++i) {
    const int16_t c = reader.ObjectCatalogID[i];
    services.ListSetItemData(i, LinkedIndex(c, catalogs));
    reader.ThumbIndex[i] = static_cast<int16_t>(LinkedIndex(c, bitmaps));
  }
}

void ClearDetails(Services& services) {
  services.ShowDetails({"", "", "", kDescriptionCaption, ""});
  services.SetPicture1(-1);
}

void ShowObject(ParseIFF& reader, Services& services, int s) {
  if (s < 0 || s >= ParseIFF::kTableSize) return;
  const int16_t itemnum = static_cast<int16_t>(s);
  reader.ReadObjectData(itemnum, ParseIFF::kPriceSection);
  OutcomeRecord outcome = reader.ReadOutcome;
  reader.ReadObjectData(itemnum, ParseIFF::kRoomTypeSection);
  const int16_t catalog = static_cast<int16_t>(services.ListItemData(s));
  if (outcome.ok()) outcome = reader.ReadOutcome;
  if (!outcome.ok()) {
    ClearDetails(services);
    services.MessageBox(OutcomeText(outcome));
    return;
  }
  reader.ReadCatalogText(catalog);
  services.ShowDetails({std::to_string(reader.Price[itemnum]), reader.RoomText, reader.TypeText,
                        kDescriptionShownCaption + reader.CatalogName, reader.CatalogDesc});

  const int n = ThumbnailPictureNumber(reader.ThumbIndex[itemnum], services.ImageListCount());
  // The image list holds one picture per bitmap entry, so n is in range; a
  // number past the list would only come from a broken invariant.
  services.SetPicture1(n <= services.ImageListCount() ? n : 0);
}

bool OpenObjectFile(ParseIFF& reader, Services& services, const std::string& path) {
  reader.iffname = path;
  services.ShowObjectCount(kObjectListCaption);
  reader.LoadIFF(reader.iffname);
  services.ImageListClear();
  reader.LoadThumbnails();
  // A load that an unexpected failure ended early has left empty tables; say
  // why the list stays empty, and take back any count it had written.
  if (reader.LoadOutcome.outcome == Outcome::kFailed) {
    services.ShowObjectCount(kObjectListCaption);
    services.MessageBox(OutcomeText(reader.LoadOutcome));
  }
  FillObjectList(reader, services);
  if (services.ListCount() > 0) {
    services.ListSelect(0);
    return true;
  }
  ClearDetails(services);
  return false;
}

}  // namespace vellmora
