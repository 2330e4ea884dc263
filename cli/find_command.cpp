// vellmora find [WORDS...] [--room R] [--type T] [--sort [-]match|name|price|file]
// [--limit N] [--format table|ndjson|csv] [--db FILE]: the objects of the
// index that match, from the index, leaving out those whose file has
// changed since the index read it.
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/csv.hpp"
#include "cli/exit_status.hpp"
#include "cli/file_printers.hpp"
#include "cli/index_access.hpp"
#include "cli/index_commands.hpp"
#include "cli/json_writer.hpp"
#include "cli/progress_line.hpp"
#include "index/object_search.hpp"
#include "reader/resources.hpp"

namespace vellmora::cli {

namespace {

// Names in quotes, joined by ", ": what an option takes.
template <typename Names>
std::string QuotedList(const Names& names) {
  // The names match and price give "match", "price", each in its quotes; no names give an empty
  // string.
  std::string list;
  for (const std::string_view name : names) {
    list += (list.empty() ? "\"" : ", \"") + std::string(name) + "\"";
  }
  return list;
}

// What the command line says that the search does not take.
std::string Mistake(index::QueryPart wrong, const FindOptions& options) {
  // There is no default case, so a compiler that warns about unhandled enumerators can point out a
  // new QueryPart here.
  switch (wrong) {
    case index::QueryPart::kRoom:
      return "--room " + Printable(options.room) + " is none of " +
             QuotedList(FlagChoices(FlagByte::kRoom));
    case index::QueryPart::kType:
      return "--type " + Printable(options.type) + " is none of " +
             QuotedList(FlagChoices(FlagByte::kType));
    case index::QueryPart::kSort:
      return "--sort " + Printable(options.sort) + " is none of " + QuotedList(index::kSortNames) +
             ", with " + index::kDescending + " before it or not";
    case index::QueryPart::kLimit:
      return "--limit " + Printable(options.limit) + " is not a whole number from 0";
    case index::QueryPart::kWords:
    case index::QueryPart::kOffset:
      break;  // bounds that find does not set, and an offset it does not take
  }
  // Reached for the two parts that have no option of their own to name.
  return "the search cannot be read";
}

// Each object must take exactly one line: the compact writer adds no line breaks, and those inside
// a text are escaped.
void AppendNdjson(std::string& out, const index::FoundObject& found) {
  JsonWriter w(out, -1);
  w.BeginObject();
  PathField(w, "file", found.path);
  WriteObjectFields(w, found.object);
  // The key is written by itself because its value is either an object or null, so each line has a
  // thumbnail member.
  w.Key("thumbnail");
  if (found.thumbnail) {
    w.BeginObject();
    w.Field("hash", HexDigest(*found.thumbnail));
    // The cast settles which of the integer overloads of Field is called.
    w.Field("width", static_cast<int64_t>(found.width));
    w.Field("height", static_cast<int64_t>(found.height));
    w.EndObject();
  } else {
    w.Null();
  }
  w.EndObject();
  out += '\n';
}

// "1,049,138 objects".
std::string CountLine(int64_t count) {
  // Puts the commas in from the right, so an insertion never shifts a position still to come:
  // 1049138 has 7 digits, so at 4 it becomes 1049,138, at 1 it becomes 1,049,138, and -2 ends the
  // loop. The position is signed because a number of one or two digits starts below zero.
  std::string digits = std::to_string(count);
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<size_t>(at), ",");
  }
  return digits + (count == 1 ? " object\n" : " objects\n");
}

// The widths 27, 7, 25 and 25 must match those of the header line in RunFind. The path comes last
// and unpadded, so its length moves no other column.
void AppendTableRow(std::string& out, const index::FoundObject& found) {
  const ObjectEntry& o = found.object;
  out += Pad(o.name, 27) + " " + Pad(std::to_string(o.price), 7) + " " + Pad(o.room, 25) + " " +
         Pad(o.type, 25) + " " + Printable(found.path) + "\n";
}

}  // namespace

// Reads the query, opens the index, then streams the matches to `out` in blocks. Messages and the
// count go to `err`, so that CSV or NDJSON on `out` holds nothing but records.
int RunFind(const FindOptions& options, std::ostream& out, std::ostream& err) {
  const auto read = index::ReadQuery(
      {options.words, options.room, options.type, options.sort, "", options.limit}, {});
  // The query is checked before the index is opened, so a mistyped option is reported as a usage
  // error even when there is no index.
  if (const auto* wrong = std::get_if<index::QueryPart>(&read)) {
    err << "vellmora find: " << Mistake(*wrong, options) << "\n";
    return ExitStatusFor(Ending::kUsage);
  }
  // Refers into `read`, which must therefore stay alive until the search is over.
  const index::ObjectQuery& query = std::get<index::ObjectQuery>(read);
  OpenedIndex opened = OpenIndexFor("find", options.db, index::OpenMode::kRead, err);
  if (!opened.db) return opened.status;

  std::string text;
  // NDJSON has no header, so its text starts empty.
  if (options.format == "csv") text = CsvHeader();
  if (options.format == "table") {
    text = Pad("name", 27) + " " + Pad("price", 7) + " " + Pad("room", 25) + " " + Pad("type", 25) +
           " file\n";
  }
  auto flush = [&] {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    text.clear();
  };
  // Declared outside the callback so that one instance serves all the objects of the search.
  index::FilesAsIndexed files;
  int64_t left_out = 0;
  const index::IndexResult<int64_t> done =
      index::FindAndCountObjects(*opened.db, query, [&](const index::FoundObject& found) {
        if (!files.Unchanged(found)) {
          // Objects left out still count in the total that the search returns, which is why the
          // count line subtracts them.
          ++left_out;
          return;
        }
        if (options.format == "ndjson") {
          AppendNdjson(text, found);
        } else if (options.format == "csv") {
          AppendCsvObjectRow(text, CsvLead(found.path, Outcome::kOk), found.object, found.width,
                             found.height);
        } else {
          AppendTableRow(text, found);
        }
        // Keeps a long list from piling up in memory: once the text passes 65536 bytes it is
        // written and emptied.
        if (text.size() > (1 << 16)) flush();
      });
  // Blocks flushed before the failure are already on `out`; the rows still in `text` are dropped.
  if (!done.ok()) return ReportReadFailure("find", opened, done.failure(), err);
  // Writes what is below the block size, or the header alone when nothing matched. It must come
  // before OutputWritten, which would otherwise judge the stream without the last rows.
  flush();
  if (!OutputWritten("find", out, err)) return ExitStatusFor(Ending::kWriteFailed);
  TellLeftOut("find", left_out, err);
  // Tests the total before the subtraction, so a search whose matches were all left out does not
  // claim that nothing matched.
  if (done.value() == 0) {
    err << "vellmora find: no object matches\n";
  } else if (options.count_line && options.words.empty() && options.room.empty() &&
             options.type.empty()) {
    // A total of 1200 with 3 left out prints 1,197 objects.
    err << CountLine(done.value() - left_out);
  }
  return ExitStatusFor(Ending::kDone);
}

void AddFindCommand(CLI::App& app, std::function<int()>& run) {
  auto* command =
      app.add_subcommand("find", "List the indexed objects that match words, a room and a type");
  // Shared with the callback because the parser writes into these fields after this function has
  // returned.
  auto options = std::make_shared<FindOptions>();
  command->add_option("WORDS", options->words,
                      "Words that an object's name, catalogue name, description or file must "
                      "hold (as the start of a word, any letter case)");
  // The help and the message in Mistake take the names from the same FlagChoices call, so the two
  // lists agree. The value itself is checked by ReadQuery, not by the parser.
  command->add_option("--room", options->room,
                      "Only objects for this room, one of " +
                          QuotedList(FlagChoices(FlagByte::kRoom)) +
                          " (any letter case); or several joined by \", \", as the table "
                          "prints them, for objects of all of them");
  command->add_option("--type", options->type,
                      "Only objects of this type, one of " +
                          QuotedList(FlagChoices(FlagByte::kType)) +
                          " (any letter case); or several joined by \", \", as the table "
                          "prints them, for objects of all of them");
  command
      ->add_option("--sort", options->sort,
                   "match (default: with WORDS, the objects named WORDS first, then those whose "
                   "name starts with them, then the rest, each by name; without, by name), name "
                   "(by name, any letter case), price (lowest first) or file (by path, then the "
                   "objects in their order in the file); a leading - for the other end first "
                   "(--sort=-price: the highest price first)")
      ->type_name("ORDER");
  // Kept as text so that ReadQuery judges it and Mistake can quote what was typed; the type name
  // makes the help show a number all the same.
  command->add_option("--limit", options->limit, "At most N objects (a whole number from 0)")
      ->type_name("INT");
  // The parser refuses other formats here, which lets RunFind treat whatever is neither ndjson nor
  // csv as the table.
  command
      ->add_option("--format", options->format,
                   "table (default); ndjson: one JSON object per object, with its file and "
                   "thumbnail; csv: the columns of scan --format csv")
      ->check(CLI::IsMember({"table", "ndjson", "csv"}));
  AddDbOption(*command, options->db);
  // Only stores the work in `run`, which is captured by reference and must outlive the parsing;
  // the search starts when `run` is called.
  command->callback([&run, options] {
    // The terminal is asked about here and not in RunFind, which thus depends on its options alone
    // and prints no count unless told to.
    options->count_line = StderrIsTerminal();
    run = [options] { return RunFind(*options, std::cout, std::cerr); };
  });
}

}  // namespace vellmora::cli
