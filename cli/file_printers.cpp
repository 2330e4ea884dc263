/*
 * Turns one file's reading into text in three forms: a JSON object, CSV rows and a table for
 * people. The JSON and CSV printers append to a string the caller owns, so many files can be
 * gathered in one output, while the table comes back as a string of its own. CSV rows are put
 * together from a lead with the file's columns and a tail with the object's, and both must keep to
 * the column order of CsvHeader.
 */
#include "cli/file_printers.hpp"

#include "cli/csv.hpp"
#include "cli/json_writer.hpp"
#include "reader/object_list.hpp"

namespace vellmora::cli {

namespace {

void WriteMap(JsonWriter& w, const ResourceMap& map) {
  w.BeginObject();
  w.Field("offset", map.offset);
  w.Field("size", map.size);
  w.Field("object_list", map.object_list);
  w.Field("catalog_list", map.catalog_list);
  w.Field("bitmap_list", map.bitmap_list);
  w.EndObject();
}

void WriteObject(JsonWriter& w, const ObjectEntry& o) {
  w.BeginObject();
  WriteObjectFields(w, o);
  w.EndObject();
}

// The decoded picture of bitmap entry k, or null when it did not decode or
// the pictures were not decoded.
const Picture* Decoded(const ObjectFile& file, size_t k) {
  // The size test has to come first: `pictures` may be shorter than `bitmaps`, and indexing past
  // its end is undefined. The pointer returned points into `file` and lives no longer than it.
  if (k >= file.pictures.size() || file.pictures[k].IsNull()) return nullptr;
  return &file.pictures[k];
}

// `k` must be below the number of bitmaps. Width and height are numbers together or null together,
// so the members are the same either way.
void WriteBitmap(JsonWriter& w, const ObjectFile& file, size_t k) {
  const BitmapEntry& b = file.bitmaps[k];
  w.BeginObject();
  w.Field("index", static_cast<int64_t>(k));
  w.Field("offset", b.offset);
  w.Field("id", b.id);
  w.Field("size", b.size);
  if (const Picture* picture = Decoded(file, k)) {
    w.Field("width", picture->width);
    w.Field("height", picture->height);
  } else {
    w.NullField("width");
    w.NullField("height");
  }
  w.EndObject();
}

void WriteCannotOpen(JsonWriter& w, const ObjectFile& file) {
  w.BeginObject();
  PathField(w, "file", file.path);
  w.Field("status", OutcomeName(file.outcome.outcome));
  w.Field("error", file.outcome.reason);
  w.EndObject();
}

std::string CsvNumber(int64_t value) {
  return std::to_string(value);
}

}  // namespace

// Writes members only: the caller must have begun an object and must end it, and can add members
// of its own.
void WriteObjectFields(JsonWriter& w, const ObjectEntry& o) {
  w.Field("index", o.index);
  w.Field("name", o.name);
  w.Field("id", o.id);
  w.Field("offset", o.offset);
  w.Field("catalog_id", o.catalog_id);
  w.Field("catalog_index", o.catalog_index);
  w.Field("thumb_index", o.thumb_index);
  // A picture number of 0 or less is written as null, while the other numbers go out as they are.
  if (o.picture > 0) {
    w.Field("picture", o.picture);
  } else {
    w.NullField("picture");
  }
  w.Field("price", o.price);
  w.Field("room_flags", o.room_flags);
  w.Field("type_flags", o.type_flags);
  w.Field("room", o.room);
  w.Field("type", o.type);
  w.Field("catalog_name", o.catalog_name);
  w.Field("catalog_desc", o.catalog_desc);
}

std::string Pad(const std::string& text, size_t width) {
  // Count characters, not bytes, so that UTF-8 names line up.
  size_t chars = 0;
  // A UTF-8 continuation byte has the top bits 10 and is not counted. "café" is five bytes but
  // four characters, so a width of 6 adds two spaces.
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  // Text already wide enough is returned whole, never cut; the test also keeps the unsigned
  // subtraction from wrapping.
  return chars >= width ? text : text + std::string(width - chars, ' ');
}

void AppendFileJson(std::string& out, const ObjectFile& file, int indent) {
  JsonWriter w(out, indent);
  // A file that was not opened gets the short object and none of the members below.
  if (file.outcome.outcome == Outcome::kCannotOpen) return WriteCannotOpen(w, file);
  w.BeginObject();
  PathField(w, "file", file.path);
  w.Field("status", OutcomeName(file.outcome.outcome));
  w.Key("message");
  // The message appears only for a failed outcome that has one. Otherwise the key stays with null,
  // as for the map and the caption, so readers find the same members in every full object.
  if (!file.outcome.ok() && file.message) {
    w.BeginObject();
    w.Field("title", file.message->title);
    w.Field("text", file.message->text);
    w.EndObject();
  } else {
    w.Null();
  }
  w.Key("map");
  if (file.map) {
    WriteMap(w, *file.map);
  } else {
    w.Null();
  }
  w.Key("caption");
  if (file.caption) {
    w.String(*file.caption);
  } else {
    w.Null();
  }
  w.Key("objects");
  w.BeginArray();
  for (const ObjectEntry& o : file.objects) WriteObject(w, o);
  w.EndArray();
  w.Key("catalogs");
  w.BeginArray();
  for (size_t k = 0; k < file.catalogs.size(); ++k) {
    w.BeginObject();
    w.Field("index", static_cast<int64_t>(k));
    w.Field("offset", file.catalogs[k].offset);
    w.Field("id", file.catalogs[k].id);
    w.EndObject();
  }
  w.EndArray();
  w.Key("bitmaps");
  w.BeginArray();
  for (size_t k = 0; k < file.bitmaps.size(); ++k) WriteBitmap(w, file, k);
  w.EndArray();
  w.EndObject();
}

std::string CsvHeader() {
  return "file,status,index,name,id,price,room,type,catalog_name,catalog_desc,"
         "thumbnail_width,thumbnail_height" +
         std::string(kCsvRecordEnd);
}

void AppendCsvRows(std::string& out, const ObjectFile& file) {
  const std::string lead = CsvLead(file.path, file.outcome.outcome);
  if (file.objects.empty()) {
    // The lead holds two of the twelve columns, so ten commas add the ten empty ones and the row
    // is as wide as the header.
    out += lead + std::string(10, ',') + std::string(kCsvRecordEnd);
    return;
  }
  for (const ObjectEntry& o : file.objects) {
    // The size of the picture shown for the object, as the viewer shows it.
    const Picture* shown = file.Shown(o);
    // No shown picture is passed on as 0 x 0, which the row writer turns into empty fields.
    AppendCsvObjectRow(out, lead, o, shown ? shown->width : 0, shown ? shown->height : 0);
  }
}

void AppendCsvObjectRow(std::string& out, std::string_view lead, const ObjectEntry& o, int width,
                        int height) {
  out += lead;
  out += "," + CsvNumber(o.index) + "," + CsvTextField(o.name) + "," + CsvNumber(o.id) + "," +
         CsvNumber(o.price) + "," + CsvField(o.room) + "," + CsvField(o.type) + "," +
         CsvTextField(o.catalog_name) + "," + CsvTextField(o.catalog_desc) + ",";
  // The comma between the sizes is written regardless, so an object without a picture still fills
  // both columns: its row ends in two commas.
  if (width > 0) out += CsvNumber(width);
  out += ",";
  if (height > 0) out += CsvNumber(height);
  out += kCsvRecordEnd;
}

// Has no trailing comma; whatever follows must bring its own, as both kinds of row do.
std::string CsvLead(const std::string& path, Outcome outcome) {
  return CsvTextField(path) + "," + CsvField(OutcomeName(outcome));
}

std::string ListTable(const ObjectFile& file) {
  std::string out = file.caption.value_or(kObjectListCaption) + "\n";
  if (file.objects.empty()) return out;
  // Padding to one less than the width and then adding a space keeps columns apart even when a
  // text is too long: a 30-character name in the 28-wide column takes 31 and pushes the rest of
  // its line right. The width must be at least 1.
  auto cell = [](const std::string& text, size_t width) { return Pad(text, width - 1) + " "; };
  out += cell("#", 5) + cell("id", 8) + cell("name", 28) + cell("price", 8) + cell("room", 26) +
         cell("type", 26) + "catalogue name\n";
  for (const ObjectEntry& o : file.objects) {
    out += cell(std::to_string(o.index), 5) + cell(std::to_string(o.id), 8) + cell(o.name, 28) +
           cell(std::to_string(o.price), 8) + cell(o.room, 26) + cell(o.type, 26) + o.catalog_name +
           "\n";
  }
  return out;
}

}  // namespace vellmora::cli
