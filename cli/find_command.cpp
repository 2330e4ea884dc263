// vellmora find [WORDS...] [--room R] [--type T] [--sort name|price|file]
// [--limit N] [--format table|ndjson|csv] [--db FILE]: the objects of the
// index that match, from the index alone.
#include <iostream>
#include <memory>
#include <string>

#include "cli/csv.hpp"
#include "cli/exit_status.hpp"
#include "cli/file_printers.hpp"
#include "cli/index_access.hpp"
#include "cli/index_commands.hpp"
#include "cli/json_writer.hpp"
#include "index/object_search.hpp"
#include "reader/resources.hpp"

namespace vellmora::cli {

namespace {

// The names that --room or --type take: the text of each single bit and of none.
std::string BitNames(std::string (*text_for)(uint8_t)) {
  std::string names = "\"" + text_for(0) + "\"";
  for (int bit = 0; bit < 8; ++bit)
    names += ", \"" + text_for(static_cast<uint8_t>(1u << bit)) + "\"";
  return names;
}

// Reads --room or --type into the query; false after saying what it takes.
bool ReadBit(const std::string& option, const std::string& name,
             std::optional<uint8_t> (*bit_named)(const std::string&),
             std::string (*text_for)(uint8_t), std::optional<uint8_t>& bit, std::ostream& err) {
  if (name.empty()) return true;
  bit = bit_named(name);
  if (bit) return true;
  err << "vellmora find: " << option << " " << Printable(name) << " is none of "
      << BitNames(text_for) << "\n";
  return false;
}

index::SortOrder SortNamed(const std::string& sort) {
  if (sort == "price") return index::SortOrder::kPrice;
  if (sort == "file") return index::SortOrder::kFile;
  return index::SortOrder::kName;
}

void AppendNdjson(std::string& out, const index::FoundObject& found) {
  JsonWriter w(out, -1);
  w.BeginObject();
  w.Field("file", found.path);
  WriteObjectFields(w, found.object);
  w.Key("thumbnail");
  if (found.picture) {
    w.BeginObject();
    w.Field("hash", HexDigest(*found.picture));
    w.Field("width", static_cast<int64_t>(found.width));
    w.Field("height", static_cast<int64_t>(found.height));
    w.EndObject();
  } else {
    w.Null();
  }
  w.EndObject();
  out += '\n';
}

void AppendTableRow(std::string& out, const index::FoundObject& found) {
  const ObjectEntry& o = found.object;
  out += Pad(o.name, 27) + " " + Pad(std::to_string(o.price), 7) + " " + Pad(o.room, 25) + " " +
         Pad(o.type, 25) + " " + Printable(found.path) + "\n";
}

}  // namespace

int RunFind(const FindOptions& options, std::ostream& out, std::ostream& err) {
  index::ObjectQuery query;
  query.words = options.words;
  query.sort = SortNamed(options.sort);
  query.limit = options.limit;
  if (!ReadBit("--room", options.room, index::RoomBitNamed, RoomTextFor, query.room, err) ||
      !ReadBit("--type", options.type, index::TypeBitNamed, TypeTextFor, query.type, err)) {
    return ExitStatusFor(Ending::kUsage);
  }
  OpenedIndex opened = OpenIndexFor("find", options.db, index::OpenMode::kRead, err);
  if (!opened.db) return opened.status;

  std::string text;
  if (options.format == "csv") text = CsvHeader();
  if (options.format == "table") {
    text = Pad("name", 27) + " " + Pad("price", 7) + " " + Pad("room", 25) + " " + Pad("type", 25) +
           " file\n";
  }
  auto flush = [&] {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    text.clear();
  };
  try {
    index::FindObjects(*opened.db, query, [&](const index::FoundObject& found) {
      if (options.format == "ndjson") {
        AppendNdjson(text, found);
      } else if (options.format == "csv") {
        AppendCsvObjectRow(text, CsvLead(found.path, Outcome::kOk), found.object, found.width,
                           found.height);
      } else {
        AppendTableRow(text, found);
      }
      if (text.size() > (1 << 16)) flush();
    });
  } catch (const SQLite::Exception& e) {
    err << "vellmora find: cannot read " << Printable(opened.path) << ": " << Printable(e.what())
        << "\n";
    return ExitStatusFor(Ending::kUnusableIndex);
  }
  flush();
  out.flush();
  if (!out) {
    err << "vellmora find: cannot write the output\n";
    return ExitStatusFor(Ending::kWriteFailed);
  }
  return ExitStatusFor(Ending::kDone);
}

void AddFindCommand(CLI::App& app, std::function<int()>& run) {
  auto* command =
      app.add_subcommand("find", "List the indexed objects that match words, a room and a type");
  auto options = std::make_shared<FindOptions>();
  command->add_option("WORDS", options->words,
                      "Words that an object's name, catalogue name, description or file must "
                      "hold (as the start of a word, any letter case)");
  command->add_option(
      "--room", options->room,
      "Only objects for this room, one of " + BitNames(RoomTextFor) + " (any letter case)");
  command->add_option(
      "--type", options->type,
      "Only objects of this type, one of " + BitNames(TypeTextFor) + " (any letter case)");
  command
      ->add_option("--sort", options->sort,
                   "name (default: by name, any letter case), price (lowest first) or file (by "
                   "path, then the objects in their order in the file)")
      ->check(CLI::IsMember({"name", "price", "file"}));
  command->add_option("--limit", options->limit, "At most N objects")
      ->check(CLI::Range(int64_t{0}, INT64_MAX));
  command
      ->add_option("--format", options->format,
                   "table (default); ndjson: one JSON object per object, with its file and "
                   "thumbnail; csv: the columns of scan --format csv")
      ->check(CLI::IsMember({"table", "ndjson", "csv"}));
  AddDbOption(*command, options->db);
  command->callback(
      [&run, options] { run = [options] { return RunFind(*options, std::cout, std::cerr); }; });
}

}  // namespace vellmora::cli
