// vellmora index PATH... [--db FILE] [--jobs N] [--quiet] [--rebuild]: brings
// the collection index up to date with the object files under the PATHs.
// A file whose size, modification time and inode are as indexed is not
// opened; a changed or new file is read, or takes the rows of an indexed file
// with the same bytes; an indexed file under a PATH that is gone leaves.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/exit_status.hpp"
#include "cli/index_access.hpp"
#include "cli/index_commands.hpp"
#include "cli/parallel_pass.hpp"
#include "cli/progress_line.hpp"
#include "index/index_writer.hpp"
#include "index/indexed_file.hpp"

namespace vellmora::cli {

namespace {

struct Counts {
  size_t added = 0, changed = 0, removed = 0, unchanged = 0, rejected = 0;
};

// The lookups of a file that has to be read after all: nothing to take over.
class NoLookup : public index::IndexLookup {
 public:
  std::optional<int64_t> FileWithContent(const Sha256Digest&) override { return std::nullopt; }
  bool HasPicture(const Sha256Digest&) override { return false; }
};

// Ends the pass early, as a killed run would (the test hook).
struct StopRun {};

// The PATHs as the index keeps paths: absolute, with no "." or ".." parts
// and no trailing slash, so that a later run from another folder names the
// same files.
std::vector<std::string> AbsoluteRoots(const std::vector<std::string>& paths) {
  std::vector<std::string> roots;
  for (const std::string& path : paths) {
    std::string root = std::filesystem::absolute(path).lexically_normal().string();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    roots.push_back(root);
  }
  return roots;
}

// A file of the walk that has to be read: its place in the walk, and
// whether the index held it before. Four bytes, for a walk of any length.
struct Pending {
  uint32_t file : 31;
  uint32_t indexed_before : 1;
};

class IndexRun {
 public:
  IndexRun(const IndexOptions& options, const std::string& db_path, SQLite::Database& db)
      : options_(options), db_path_(db_path), writer_(db) {}

  // Brings the index up to date with `walk`; false when the test hook stopped it.
  bool Update(const FolderWalk& walk, const std::vector<std::string>& roots) {
    const std::vector<Pending> pending = Plan(walk);
    already_done_ = walk.files.size() - pending.size();
    Tell(walk, 0);
    writer_.Start();
    if (!ReadChanged(walk, pending)) return false;
    RemoveGone(walk, roots);
    writer_.Finish();
    return true;
  }

  const Counts& counts() const { return counts_; }

 private:
  // Sorts the walk into files as indexed and files to read.
  std::vector<Pending> Plan(const FolderWalk& walk) {
    std::vector<Pending> pending;
    vanished_.assign(walk.files.size(), false);
    for (size_t i = 0; i < walk.files.size(); ++i) {
      const std::optional<index::FileStamp> stamp = index::StampOf(walk.files[i]);
      if (!stamp) {
        vanished_[i] = true;  // gone since the walk: it leaves with the others
        continue;
      }
      const std::optional<index::StoredFile> stored = writer_.Find(walk.files[i]);
      if (stored && stored->stamp == *stamp && stored->status != "cannot-open") {
        ++counts_.unchanged;
        if (stored->status != "ok") ++counts_.rejected;
        continue;
      }
      pending.push_back({static_cast<uint32_t>(i), stored.has_value()});
    }
    return pending;
  }

  bool ReadChanged(const FolderWalk& walk, const std::vector<Pending>& pending) {
    index::IndexReadLookup lookup(db_path_);
    ProgressLine progress(options_.pass.ProgressOut(), pending.size());
    size_t objects = 0;
    try {
      ParallelPass<index::IndexedFile>(
          pending.size(), options_.pass.Jobs(),
          [&](size_t k) {
            // The stamp as the file stands when it is read, not as planned.
            const std::string path = walk.files[pending[k].file];
            return index::PrepareFile(path, index::StampOf(path).value_or(index::FileStamp{}),
                                      lookup);
          },
          [&](size_t k, index::IndexedFile file) {
            Store(file, pending[k]);
            objects += file.file.objects.size();
            progress.Update(k + 1, objects);
            Tell(walk, k + 1);
            if (options_.stop_after > 0 && k + 1 == options_.stop_after) {
              writer_.Commit();
              throw StopRun{};
            }
            if (options_.cancel && options_.cancel->load()) {
              writer_.Commit();
              throw StopRun{};
            }
          });
    } catch (const StopRun&) {
      return false;
    }
    return true;
  }

  void Tell(const FolderWalk& walk, size_t read) const {
    if (options_.progress) options_.progress(already_done_ + read, walk.files.size());
  }

  void Store(index::IndexedFile& file, const Pending& pending) {
    if (!writer_.Put(file)) {
      // The file with the same bytes was replaced meanwhile: read this one.
      NoLookup none;
      file = index::PrepareFile(file.path, file.stamp, none);
      writer_.Put(file);
    }
    ++(pending.indexed_before ? counts_.changed : counts_.added);
    const std::optional<index::StoredFile> stored = writer_.Find(file.path);
    if (!stored || stored->status != "ok") ++counts_.rejected;
  }

  // Takes out the indexed files under the roots that the walk did not find.
  // After a walk that could not list some folder, a file is taken out only
  // when it is really gone.
  void RemoveGone(const FolderWalk& walk, const std::vector<std::string>& roots) {
    // The paths to take out are gathered first (as many as are gone, not as
    // many as are indexed), then taken out.
    std::vector<std::string> gone;
    for (const std::string& root : roots) {
      writer_.ForEachPathUnder(root, [&](const std::string& path) {
        const std::optional<size_t> walked = walk.files.Find(path);
        if (walked && !vanished_[*walked]) return;
        if (!walked && walk.incomplete && index::StampOf(path)) return;
        gone.push_back(path);
      });
    }
    for (const std::string& path : gone) {
      if (writer_.Remove(path)) ++counts_.removed;  // once, under overlapping roots too
    }
  }

  const IndexOptions& options_;
  std::string db_path_;
  index::IndexWriter writer_;
  Counts counts_;
  std::vector<bool> vanished_;
  size_t already_done_ = 0;  // the files of the walk that need no reading
};

}  // namespace

int RunIndex(const IndexOptions& options, std::ostream& out, std::ostream& err) {
  const std::vector<std::string> roots = AbsoluteRoots(options.pass.paths);
  const std::optional<FolderWalk> walk = WalkForCommand("index", roots, err);
  if (!walk) return ExitStatusFor(Ending::kMissingInput);

  index::OpenNotes notes;
  OpenedIndex opened = OpenIndexFor(
      "index", options.db, options.rebuild ? index::OpenMode::kRebuild : index::OpenMode::kWrite,
      err, &notes);
  if (!opened.db) return opened.status;
  if (notes.rebuilt_old_schema) {
    err << "vellmora index: " << Printable(opened.path)
        << " was an index of an older vellmora; it is made afresh\n";
  }
  try {
    IndexRun run(options, opened.path, *opened.db);
    if (!run.Update(*walk, roots)) return ExitStatusFor(Ending::kDone);
    const Counts& c = run.counts();
    out << c.added << " added, " << c.changed << " changed, " << c.removed << " removed, "
        << c.unchanged << " unchanged, " << c.rejected << " rejected\n";
    out.flush();
    if (!out) return ExitStatusFor(Ending::kWriteFailed);
    const bool all_loaded = c.rejected == 0 && !walk->incomplete;
    return ExitStatusFor(all_loaded ? Ending::kDone : Ending::kRejected);
  } catch (const SQLite::Exception& e) {
    // A damaged index is unusable as given; anything else (a full disk, a
    // failing device) is a write that failed.
    const int code = e.getErrorCode() & 0xFF;
    const bool damaged =
        code == SQLITE_CORRUPT || code == SQLITE_NOTADB || index::IndexIsDamaged(*opened.db);
    err << "vellmora index: " << (damaged ? "" : "cannot write ") << Printable(opened.path)
        << (damaged ? " is damaged: " : ": ") << Printable(e.what()) << "\n";
    return ExitStatusFor(damaged ? Ending::kUnusableIndex : Ending::kWriteFailed);
  }
}

void AddIndexCommand(CLI::App& app, std::function<int()>& run) {
  auto* command = app.add_subcommand(
      "index", "Bring the collection index up to date with the object files under folders");
  auto options = std::make_shared<IndexOptions>();
  AddPassOptions(*command, options->pass);
  AddDbOption(*command, options->db);
  command->add_flag("--rebuild", options->rebuild,
                    "Start the index afresh (only a file that is a vellmora index is replaced)");
  command->callback(
      [&run, options] { run = [options] { return RunIndex(*options, std::cout, std::cerr); }; });
}

}  // namespace vellmora::cli
