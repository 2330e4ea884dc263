/*
 * Runs one object file through the open command against headless services and turns each broken
 * expectation into a line of text. The file is snapshotted, opened and checked for messages and
 * tables; then the list entries are selected one by one, and a one-line record of each selection
 * is kept. After that ReadObjectFile reads the snapshot's bytes a second time, and its model is
 * compared with those records and with the reader's tables. The checks share one Findings, and the
 * order matters: the details checks read what the latest selection left in the services and the
 * reader, and the closing snapshot has to follow everything that could touch the file.
 */
#include "fuzz/open_sequence.hpp"

#include <filesystem>
#include <system_error>

#include "base/limits.hpp"
#include "base/whole_file.hpp"
#include "base/wildcard.hpp"
#include "fuzz/findings.hpp"
#include "reader/object_file.hpp"
#include "reader/object_list.hpp"
#include "reader/parse_iff.hpp"
#include "ui/headless/headless_services.hpp"

namespace vellmora::hostile {

namespace {

namespace fs = std::filesystem;

// The longest UTF-8 text that kMaxTextBytes bytes decode to: one byte becomes
// at most three.
constexpr size_t kMaxDecodedText = 3 * static_cast<size_t>(kMaxTextBytes);

// What can be seen of a file from outside: its bytes and modification time.
struct FileState {
  // Stays false when either the time or the bytes cannot be read, so it stands for a readable file
  // rather than one that is merely present.
  bool exists = false;
  std::vector<uint8_t> bytes;
  fs::file_time_type modified;

  // Compares the time as well as the bytes, so rewriting the file with identical contents still
  // counts as a change. A path that is missing both times compares equal, because last_write_time
  // then yields the same minimum time.
  bool operator==(const FileState&) const = default;
};

// Uses the error-code form of last_write_time, so a missing path gives an empty state instead of
// an exception.
FileState Snapshot(const std::string& path) {
  FileState state;
  std::error_code ec;
  state.modified = fs::last_write_time(path, ec);
  if (ec) return state;
  // Far more than the fuzzers' inputs; a larger file counts as unreadable.
  constexpr int64_t kMaxSnapshotBytes = int64_t{1} << 30;
  state.exists = ReadWholeFile(path, kMaxSnapshotBytes, state.bytes).ok();
  return state;
}

// Holds the message boxes against the outcome of the load. It has to run before any entry is
// selected, since it looks at the whole message list and a later box would be charged to the load.
void CheckMessages(const ParseIFF& reader, const HeadlessServices& services, Findings& f) {
  const auto& messages = services.messages();
  const std::string text = OutcomeText(reader.LoadOutcome);
  // The size is tested first, so messages[0] is not touched when no box was shown. A second box
  // fails the test even if the first one is right.
  auto one_box = [&](std::string_view title) {
    return messages.size() == 1 && messages[0].text == text && messages[0].title == title;
  };
  switch (reader.LoadOutcome.outcome) {
    case Outcome::kOk:
    // An empty path ends without a box, just like a successful load.
    case Outcome::kEmptyPath:
      f.Expect(messages.empty(), "a load that went through showed a message box");
      break;
    case Outcome::kNotAnIff:
      f.Expect(one_box(kAppTitle),
               "a rejected header did not show exactly the \"Not a Valid IFF\" box");
      break;
    case Outcome::kNoResourceMap:
      f.Expect(one_box(kNoMapTitle),
               "a missing map did not show exactly the \"No Resource Map!\" box");
      break;
    case Outcome::kCannotOpen:
      f.Expect(one_box(kAppTitle),
               "a file that cannot be opened did not show exactly one \"Cannot open\" box");
      break;
    case Outcome::kFailed:
      // An unconditional finding: there is no input for which this outcome is accepted, and the
      // outcome's text is added to tell what ended the load.
      f.Expect(false, "the load ended early: " + text);
      break;
    case Outcome::kNone:
      f.Expect(false, "LoadIFF left no outcome");
      break;
    case Outcome::kTooLarge:
    case Outcome::kCannotWrite:
    case Outcome::kFolderNotOpened:
    case Outcome::kNotAFolder:
    case Outcome::kFolderNotMade:
    case Outcome::kNameTaken:
    case Outcome::kLinkNotReplaced:
    case Outcome::kFolderReplaced:
      f.Expect(false, std::string("LoadIFF left an outcome no load gives: ") +
                          OutcomeName(reader.LoadOutcome.outcome));
      break;
  }
}

// Checks the state right after the open, before the selections. file_size is the size of the first
// snapshot, 0 if the file could not be read, and feeds only the pixel budget.
void CheckTables(const ParseIFF& reader, const HeadlessServices& services, int64_t file_size,
                 Findings& f) {
  const bool loaded = reader.LoadOutcome.ok();
  // The braces turn BitmapCount into an int, which gives the list a single element type; they
  // would refuse to compile if that conversion could lose values.
  for (int count : {reader.ObjectCount, reader.CatalogCount, int{reader.BitmapCount}}) {
    f.Expect(count >= 0 && count <= 255, "a count outside 0 to 255");
    // A load that fails halfway must not leave entries from the part it had read.
    f.Expect(loaded || count == 0, "a rejected file left a count above 0");
  }
  f.Expect(services.ListCount() == reader.ObjectCount,
           "the list does not hold one entry per object");
  f.Expect(services.ImageListCount() == reader.BitmapCount,
           "the image list does not hold one item per bitmap entry");
  int64_t pixels = 0;
  // Image-list items are numbered from 1, so the loop includes the count itself; the list entries
  // further down are numbered from 0.
  for (int n = 1; n <= services.ImageListCount(); ++n) {
    const Picture& picture = services.ImageListItem(n);
    // The width is widened before the multiplication, so the product is formed in size_t and not
    // in int. A 64 by 64 picture must hold 4096 pixels; a null picture is exempt.
    f.Expect(picture.IsNull() ||
                 picture.pixels.size() == static_cast<size_t>(picture.width) * picture.height,
             "an image-list picture whose pixels do not fill it");
    pixels += static_cast<int64_t>(picture.pixels.size());
  }
  // The load's pixel budget, which the last picture decoded may overrun.
  f.Expect(pixels <= MaxLoadPixels(file_size),
           "the image list holds more pixels than the file's size allows");
  for (int i = 0; i < services.ListCount(); ++i) {
    // The limit is in bytes of UTF-8, not in characters.
    f.Expect(reader.ObjectName[i].size() <= kMaxDecodedText, "an object name longer than is kept");
    // An object named Lamp with id 9 has to be listed as "Lamp  9".
    f.Expect(
        services.list()[i].text == reader.ObjectName[i] + "  " + std::to_string(reader.ObjectID[i]),
        "a list entry that is not the name, two spaces and the id");
  }
  const std::string caption = services.ObjectCountShown();
  // An empty list may show either the caption with the number 0 or the plain caption without a
  // number. A list with entries must show their number.
  f.Expect(caption == kObjectCountCaption + std::to_string(services.ListCount()) ||
               (services.ListCount() == 0 && caption == kObjectListCaption),
           "the list frame's caption does not go with the entries listed");
  if (services.ListCount() == 0) {
    // For Picture1, -1 means that nothing is shown, which differs from 0, the no-thumbnail picture
    // that CheckDetails expects for an object without one.
    f.Expect(services.Picture1() == -1 && services.DetailsShown().caption == kDescriptionCaption,
             "an open that listed nothing left details on show");
  }
}

// The links of list entry i, found through the object's catalogue id.
void CheckLinks(const ParseIFF& reader, const HeadlessServices& services, int i, Findings& f) {
  // The item data is an index into the catalogue list, or -1 for an object that has no entry
  // there.
  const int32_t catalog = services.ListItemData(i);
  f.Expect(catalog >= -1 && catalog < reader.CatalogCount, "item data outside the catalogue list");
  if (catalog >= 0) {
    // Ids are compared instead of positions because several catalogue entries may carry the same
    // id. Which of them was chosen is settled in CheckModelAgrees.
    f.Expect(reader.CatalogID[catalog] == reader.ObjectCatalogID[i],
             "item data naming a catalogue entry of another id");
  }
  const int thumb = reader.ThumbIndex[i];
  f.Expect(thumb >= -1 && thumb < reader.BitmapCount, "a thumbnail index outside the bitmap list");
  if (thumb >= 0) {
    f.Expect(reader.BitmapID[thumb] == reader.ObjectCatalogID[i],
             "a thumbnail index naming a bitmap entry of another id");
  }
}

// What the details area shows after entry i was selected.
void CheckDetails(const ParseIFF& reader, const HeadlessServices& services, int i, Findings& f) {
  // Must be called straight after entry i is selected: CatalogName and CatalogDesc are single
  // fields that describe the latest selection, not tables indexed by i.
  f.Expect(services.ListIndex() == i, "the selected entry is not the one clicked");
  f.Expect(services.DetailsShown().price == std::to_string(reader.Price[i]),
           "the price shown is not the price read");
  // The cast keeps the low eight bits, so a flag byte held as -128 would be looked up as 128.
  f.Expect(services.DetailsShown().room == RoomTextFor(static_cast<uint8_t>(reader.RoomFlags[i])),
           "the room shown does not go with the room byte read");
  f.Expect(services.DetailsShown().type == TypeTextFor(static_cast<uint8_t>(reader.TypeFlags[i])),
           "the type shown does not go with the type byte read");
  f.Expect(services.DetailsShown().caption == kDescriptionShownCaption + reader.CatalogName,
           "the description frame does not show the catalogue name");
  f.Expect(services.DetailsShown().description == reader.CatalogDesc,
           "the description label does not show the description");
  f.Expect(
      reader.CatalogName.size() <= kMaxDecodedText && reader.CatalogDesc.size() <= kMaxDecodedText,
      "a catalogue text longer than is kept");
  // Without a catalogue entry the fixed texts must appear, so texts left over from the previous
  // selection are caught here.
  if (services.ListItemData(i) == -1) {
    f.Expect(reader.CatalogName == kNoDescriptionName && reader.CatalogDesc == kNoDescriptionText,
             "an object without catalogue entry did not get the no-description texts");
  }
  const int picture = services.Picture1();
  if (reader.ThumbIndex[i] == -1) {
    f.Expect(picture == 0, "an object without thumbnail did not get the no-thumbnail picture");
  } else {
    // Only the range is tested here. That it is the right picture follows later, when the number
    // is compared with the model's as the last field of the details line.
    f.Expect(picture >= 1 && picture <= services.ImageListCount(),
             "a thumbnail number outside the image list");
  }
}

// The reading model of the same bytes against what the viewer showed: the
// tool prints the model, the viewer shows the windows, and they must agree on
// every object, table and message.
void CheckModelAgrees(const ParseIFF& reader, const HeadlessServices& services,
                      const std::vector<std::string>& shown, const ObjectFile& model, Findings& f) {
  // The comparison takes shown in list order, one line per entry as ShownDetails built it. A
  // rejected file is compared too, through its outcome, message and caption.
  f.Expect(model.outcome.outcome == reader.LoadOutcome.outcome,
           "the model's outcome is not the viewer's");
  const auto& messages = services.messages();
  f.Expect(model.message.has_value() == !messages.empty(),
           "the model and the viewer disagree on showing a message box");
  if (model.message && !messages.empty()) {
    // Only the first box is compared, since CheckMessages has already reported any surplus.
    f.Expect(model.message->title == messages[0].title && model.message->text == messages[0].text,
             "the model's message box is not the viewer's");
  }
  const std::string caption = services.ObjectCountShown();
  // A model without a caption stands for the list frame keeping its initial one.
  f.Expect(model.caption.value_or(kObjectListCaption) == caption,
           "the model's object count caption is not the viewer's");
  f.Expect(model.objects.size() == static_cast<size_t>(reader.ObjectCount) &&
               model.catalogs.size() == static_cast<size_t>(reader.CatalogCount) &&
               model.bitmaps.size() == static_cast<size_t>(reader.BitmapCount),
           "the model's tables are not the viewer's");
  // The loops below use the model's positions to index the reader's tables and the list, so they
  // cannot run when the counts differ. The mismatch has been recorded just above.
  if (model.objects.size() != static_cast<size_t>(reader.ObjectCount)) return;
  for (size_t k = 0; k < model.pictures.size() && k < model.bitmaps.size(); ++k) {
    // Entry k of the model is item k + 1 of the image list. The height is left out because the
    // width and the pixels settle it for a filled picture.
    const Picture& viewer = services.ImageListItem(static_cast<int>(k) + 1);
    f.Expect(model.pictures[k].pixels == viewer.pixels && model.pictures[k].width == viewer.width,
             "the model's picture of a bitmap entry is not the image list's");
  }
  for (size_t i = 0; i < model.objects.size(); ++i) {
    const ObjectEntry& o = model.objects[i];
    // The fields and separators must follow ShownDetails exactly. The "Description: " prefix is
    // spelled out here because the viewer's line takes it from the frame's caption.
    std::string seen = std::to_string(o.price) + "|" + o.room + "|" + o.type +
                       "|Description: " + o.catalog_name + "|" + o.catalog_desc + "|" +
                       std::to_string(o.picture);
    f.Expect(i < shown.size() && shown[i] == seen,
             "the model's details of an object are not what the viewer showed");
    f.Expect(o.name == reader.ObjectName[i] && o.id == reader.ObjectID[i] &&
                 o.catalog_index == services.ListItemData(static_cast<int>(i)) &&
                 o.thumb_index == reader.ThumbIndex[i],
             "the model's object entry is not the viewer's");
  }
}

// What the details area shows for the selected entry, in one line.
std::string ShownDetails(const HeadlessServices& services) {
  // Has to be taken while the entry is still selected, because the next selection overwrites these
  // fields. The picture number comes last.
  return services.DetailsShown().price + "|" + services.DetailsShown().room + "|" +
         services.DetailsShown().type + "|" + services.DetailsShown().caption + "|" +
         services.DetailsShown().description + "|" + std::to_string(services.Picture1());
}

// Looks at the folder itself, not at its subfolders. If the folder cannot be listed, the iterator
// is at its end at once and nothing is reported.
void CheckNoTemporaryFiles(const std::string& folder, Findings& f) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const bool reserved = WildcardMatch("temp*.bmp", entry.path().filename().string());
    // A directory whose name matches the pattern is accepted; anything else that matches is a
    // finding.
    f.Expect(!reserved || entry.is_directory(ec),
             "a temporary file was left behind: " + entry.path().filename().string());
  }
}

}  // namespace

std::vector<std::string> CheckOpenSequence(const std::string& path,
                                           const std::string& program_folder,
                                           PictureLoader& loader) {
  Findings f;
  // Taken before anything else runs, and used three times: for the pixel budget, as the model's
  // input and as the reference for the final comparison.
  const FileState before = Snapshot(path);

  HeadlessServices services(loader);
  services.SetProgramFolder(program_folder);
  ParseIFF reader(services);
  // Must be set before the open, which already selects the first entry. The handler holds
  // references to reader and services, which both live until the function returns.
  services.on_select = [&](int s) { ShowObject(reader, services, s); };

  OpenObjectFile(reader, services, path);
  CheckMessages(reader, services, f);
  CheckTables(reader, services, static_cast<int64_t>(before.bytes.size()), f);
  // Counts the open's own box, if there was one, so that the comparison after the loop sees only
  // boxes that selections added.
  const size_t messages_after_open = services.messages().size();
  std::vector<std::string> shown;
  for (int i = 0; i < services.ListCount(); ++i) {
    // Selecting runs on_select, which fills the details that the next three calls read. Entry 0 is
    // selected a second time here, after the open.
    services.ListSelect(i);
    CheckLinks(reader, services, i, f);
    CheckDetails(reader, services, i, f);
    shown.push_back(ShownDetails(services));
  }
  if (before.exists) {
    FileReader bytes;
    // The model reads the bytes from memory, so it sees the file as it was before the open. A file
    // that could not be read has no bytes to model, and the comparison is skipped.
    bytes.OpenBytes(before.bytes);
    CheckModelAgrees(reader, services, shown, ReadObjectFile(bytes, path, &loader), f);
  }
  f.Expect(services.messages().size() == messages_after_open,
           "selecting an entry of a file that is still there showed a message box");
  CheckNoTemporaryFiles(program_folder, f);
  // Comes after the last selection, because the selections run with the same path open to change
  // as the load does.
  f.Expect(Snapshot(path) == before, "the object file was changed");
  return f.Take();
}

}  // namespace vellmora::hostile
