// vellmora duplicates [--format table|json] [--db FILE]: files of the index
// with the same bytes, and objects held with the same name and thumbnail
// pixels by files that differ.
#include <iostream>
#include <memory>
#include <string>

#include "cli/exit_status.hpp"
#include "cli/index_access.hpp"
#include "cli/index_commands.hpp"
#include "cli/json_writer.hpp"
#include "index/duplicates.hpp"

namespace vellmora::cli {

namespace {

// Builds the whole document in memory. The writer appends to `out` through a reference, so the
// closing newline may only be added after the outermost EndObject.
std::string Json(const index::Duplicates& found) {
  std::string out;
  JsonWriter w(out, 2);
  w.BeginObject();
  w.Key("files");
  w.BeginArray();
  for (const index::SameFiles& group : found.files) {
    w.BeginObject();
    w.Field("size", group.size);
    w.Field("bytes_freed", group.BytesFreed());
    PathsField(w, "paths", group.paths);
    w.Key("other_names");
    w.BeginArray();
    // Entry k belongs to entry k of `paths`, as Table reads it. An entry is written even when its
    // list of names is empty, because skipping one would shift the later ones onto the wrong path.
    for (const std::vector<std::string>& names : group.other_names) {
      w.BeginObject();
      PathsField(w, "names", names);
      w.EndObject();
    }
    w.EndArray();
    w.EndObject();
  }
  w.EndArray();
  w.Key("objects");
  w.BeginArray();
  for (const index::SameObjects& group : found.objects) {
    w.BeginObject();
    w.Field("name", group.name);
    w.Field("thumbnail", HexDigest(group.thumbnail));
    PathsField(w, "paths", group.paths);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  out += '\n';
  return out;
}

std::string Table(const index::Duplicates& found) {
  std::string out;
  int64_t freed = 0;
  // The heading gives the total over all groups, so it is summed before any group is written.
  for (const index::SameFiles& group : found.files) freed += group.BytesFreed();
  out += "Files with the same bytes: " + std::to_string(found.files.size()) + " groups, " +
         std::to_string(freed) + " bytes freed by keeping one of each\n";
  for (const index::SameFiles& group : found.files) {
    out += "\n" + std::to_string(group.paths.size()) + " copies of " + std::to_string(group.size) +
           " bytes:\n";
    // Walks by position because `paths` and `other_names` run in parallel; `other_names` must have
    // an entry for each path, if only an empty one.
    for (size_t k = 0; k < group.paths.size(); ++k) {
      out += "  " + Printable(group.paths[k]) + "\n";
      // The same file under other names: deleting a name frees nothing.
      for (const std::string& name : group.other_names[k]) {
        out += "    same file: " + Printable(name) + "\n";
      }
    }
  }
  out += "\nObjects in files that differ, with the same name and thumbnail: " +
         std::to_string(found.objects.size()) + "\n";
  for (const index::SameObjects& group : found.objects) {
    out += "\n" + Printable(group.name) + " (" + std::to_string(group.paths.size()) + " files):\n";
    for (const std::string& path : group.paths) out += "  " + Printable(path) + "\n";
  }
  return out;
}

}  // namespace

// The text is complete before anything goes to `out`, so an index that fails to open or to be read
// leaves `out` untouched and tells of it on `err` alone.
int RunDuplicates(const DuplicatesOptions& options, std::ostream& out, std::ostream& err) {
  OpenedIndex opened = OpenIndexFor("duplicates", options.db, index::OpenMode::kRead, err);
  if (!opened.db) return opened.status;
  const index::IndexResult<index::Duplicates> found = index::FindDuplicates(*opened.db);
  if (!found.ok()) return ReportReadFailure("duplicates", opened, found.failure(), err);
  // Any format but "json" gives the table. The command line admits just the two names, but a
  // caller in-process gets no such check.
  const std::string text = options.format == "json" ? Json(found.value()) : Table(found.value());
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // A failed write above only sets the stream's state; this flush and test turn it into an exit
  // status.
  if (!OutputWritten("duplicates", out, err)) return ExitStatusFor(Ending::kWriteFailed);
  return ExitStatusFor(Ending::kDone);
}

void AddDuplicatesCommand(CLI::App& app, std::function<int()>& run) {
  auto* command = app.add_subcommand(
      "duplicates", "List indexed files with the same bytes, and objects held twice");
  // CLI11 keeps references to these members and fills them while parsing, after this function has
  // returned. Shared ownership by the callback, and later by `run`, keeps them alive until then.
  auto options = std::make_shared<DuplicatesOptions>();
  command
      ->add_option("--format", options->format,
                   "table (default): the groups as text for reading; json: one object "
                   "with the groups of files and of objects")
      ->check(CLI::IsMember({"table", "json"}));
  AddDbOption(*command, options->db);
  // Parsing only stores the work in `run`; the index is read when the caller invokes it. `run` is
  // held by reference and must outlive the parse.
  command->callback([&run, options] {
    run = [options] { return RunDuplicates(*options, std::cout, std::cerr); };
  });
}

}  // namespace vellmora::cli
