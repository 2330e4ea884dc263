#include "index/index_update.hpp"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "base/path_text.hpp"
#include "index/index_paths.hpp"
#include "index/index_writer.hpp"
#include "index/indexed_file.hpp"
#include "walk/file_opener.hpp"
#include "walk/folder_walk.hpp"
#include "walk/parallel_pass.hpp"

namespace vellmora::index {

namespace {

// The lookups of a file that has to be read after all: nothing to take over.
class NoLookup : public IndexLookup {
 public:
  std::optional<int64_t> FileWithContent(const Sha256Digest&) override { return std::nullopt; }
  bool HasPicture(const Sha256Digest&) override { return false; }
};

// Ends the pass early, as a killed run would.
struct StopRun {};

// The files a thread of the plan takes the stamps of at a time: few enough
// that the blocks waiting to be sorted stay small, many enough that handing
// them on costs nothing beside the stamps.
constexpr size_t kStampBlock = 512;

// The roots as the index keeps paths (RootPath), so that a later run from
// another folder names the same files.
std::vector<std::string> AbsoluteRoots(const std::vector<std::string>& paths) {
  std::vector<std::string> roots;
  for (const std::string& path : paths) roots.push_back(RootPath(path));
  return roots;
}

// Whether `path` names anything, a link that leads nowhere included.
bool NameExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(PathFromText(path), ec));
}

// A file of the walk that has to be read: its place in the walk, and
// how the index held it before. Four bytes, for a walk of any length.
struct Pending {
  uint32_t file : 30;
  uint32_t indexed_before : 1;
  uint32_t unreadable_before : 1;  // indexed as a file that could not be opened
};

// One run over an open index: plan, read and store, remove the gone.
class UpdateRun {
 public:
  UpdateRun(const UpdateOptions& options, const UpdateProgress& progress,
            const std::function<bool()>& stop, const std::string& db_path, Database& db)
      : options_(options), progress_(progress), stop_(stop), db_path_(db_path), writer_(db) {}

  // Brings the index up to date with `walk` of `roots`, and takes out the
  // roots that are `gone` with their files; false when the run was stopped.
  bool Update(const walk::FolderWalk& walk, const std::vector<std::string>& roots,
              const std::vector<std::string>& gone) {
    const std::vector<Pending> pending = Plan(walk, roots);
    step_.walked = walk.files.size();
    step_.to_read = pending.size();
    Tell(0);
    writer_.Start();
    for (const std::string& root : roots) writer_.AddRoot(root);
    if (!ReadChanged(walk, pending)) return false;
    if (unasked_) {
      RemoveUnwalked(walk, *unasked_);
    } else {
      RemoveGone(walk, roots);
    }
    RemoveGone(walk, gone);
    for (const std::string& root : gone) writer_.RemoveRoot(root);
    writer_.Finish();
    return true;
  }

  UpdateCounts counts() const { return counts_; }
  std::vector<RejectedFile> TakeRejected() {
    std::sort(rejected_.begin(), rejected_.end(),
              [](const RejectedFile& a, const RejectedFile& b) { return a.path < b.path; });
    return std::move(rejected_);
  }

 private:
  // Sorts the walk into files as indexed and files to read. The files'
  // stamps are taken on the run's threads, a block of files at a time, and
  // sorted on this one, which alone looks in the index: on one thread the
  // stamps took over half of an unchanged run over 100,000 files.
  //
  // With one root, the index's entries under it are walked in the walk's
  // order, and those the walk did not name kept for RemoveUnwalked. Several
  // roots may lie apart, with the entries of other roots between them: each
  // of their files is looked up.
  std::vector<Pending> Plan(const walk::FolderWalk& walk, const std::vector<std::string>& roots) {
    std::vector<Pending> pending;
    vanished_.assign(walk.files.size(), false);
    std::optional<IndexWriter::EntriesInOrder> in_order;
    if (roots.size() == 1) in_order.emplace(writer_, roots[0]);
    const size_t blocks = (walk.files.size() + kStampBlock - 1) / kStampBlock;
    walk::ParallelPass<std::vector<std::optional<FileStamp>>>(
        blocks, options_.jobs,
        [&](size_t block) {
          std::vector<std::optional<FileStamp>> stamps;
          const size_t end = std::min(walk.files.size(), (block + 1) * kStampBlock);
          for (size_t i = block * kStampBlock; i < end; ++i) {
            stamps.push_back(StampOf(walk.files[i]));
          }
          return stamps;
        },
        [&](size_t block, std::vector<std::optional<FileStamp>> stamps) {
          for (size_t k = 0; k < stamps.size(); ++k) {
            PlanFile(walk, block * kStampBlock + k, stamps[k], in_order, pending);
          }
        });
    if (in_order) unasked_ = in_order->TakeUnasked();
    return pending;
  }

  // Sorts the file at `i` of the walk, of the stamp `stamp`.
  void PlanFile(const walk::FolderWalk& walk, size_t i, const std::optional<FileStamp>& stamp,
                std::optional<IndexWriter::EntriesInOrder>& in_order,
                std::vector<Pending>& pending) {
    const std::string path = walk.files[i];
    if (!stamp && !NameExists(path)) {
      vanished_[i] = true;  // gone since the walk: it leaves with the others
      return;
    }
    // A name that cannot be followed (a broken link, a link to itself) is
    // read like any file: it fails to open, and is counted and kept so.
    const std::optional<StoredFile> stored = in_order ? in_order->Find(path) : writer_.Find(path);
    if (stamp && stored && stored->stamp == *stamp && stored->status != Outcome::kCannotOpen) {
      ++counts_.unchanged;
      Judge(path, *stored);
      return;
    }
    pending.push_back({static_cast<uint32_t>(i), stored.has_value(),
                       stored && stored->status == Outcome::kCannotOpen});
  }

  bool ReadChanged(const walk::FolderWalk& walk, const std::vector<Pending>& pending) {
    std::optional<IndexReadLookup> read;
    IndexLookup* keys = writer_.FirstRunKeys();
    IndexLookup& lookup = keys ? *keys : read.emplace(db_path_);
    try {
      walk::ParallelPass<IndexedFile, walk::FileOpener>(
          pending.size(), options_.jobs,
          [&](walk::FileOpener& opener, size_t k) {
            return ReadWalked(opener, walk, pending[k].file, lookup);
          },
          [&](size_t k, IndexedFile file) {
            // Asked before the file is written too: a file read once the
            // caller wants the run to end (its decoder failed, say) is
            // not to be kept.
            if (stop_ && stop_()) StopHere();
            Store(file, pending[k], walk);
            step_.objects += file.file.objects.size();
            Tell(k + 1);
            if (k + 1 == options_.stop_after || (stop_ && stop_())) StopHere();
          },
          walk::Caller::kHandsOnOnly);  // the writer only writes
    } catch (const StopRun&) {
      return false;
    }
    return true;
  }

  // Ends the pass with what was written committed.
  [[noreturn]] void StopHere() {
    writer_.Commit();
    throw StopRun{};
  }

  void Tell(size_t read) {
    step_.read = read;
    step_.done = step_.walked - step_.to_read + read;
    if (progress_.step) progress_.step(step_);
  }

  // Reads the file at `i` of the walk, opened by `opener` (the reading
  // thread's), with the stamp as the file stands when it is read, not as
  // planned.
  IndexedFile ReadWalked(walk::FileOpener& opener, const walk::FolderWalk& walk, size_t i,
                         IndexLookup& lookup) {
    const FileStamp stamp = StampOf(walk.files[i]).value_or(FileStamp{});
    FileReader reader;
    const OutcomeRecord opened = opener.Open(walk.files, i, reader);
    return PrepareFile(reader, opened, stamp, lookup, options_.pictures);
  }

  void Store(IndexedFile& file, const Pending& pending, const walk::FolderWalk& walk) {
    std::optional<StoredFile> written = writer_.Put(file);
    if (!written) {
      // The file with the same bytes was replaced meanwhile: read this one.
      NoLookup none;
      walk::FileOpener opener;
      file = ReadWalked(opener, walk, pending.file, none);
      written = writer_.Put(file);
    }
    const StoredFile stored = written.value_or(StoredFile{0, {}, Outcome::kFailed, {}});
    const Outcome status = stored.status;
    // A file that still cannot be opened is tried on every run, and is
    // unchanged as long as it stays so.
    if (!pending.indexed_before) {
      ++counts_.added;
    } else if (pending.unreadable_before && status == Outcome::kCannotOpen) {
      ++counts_.unchanged;
    } else {
      ++counts_.changed;
    }
    Judge(file.path, stored);
  }

  // Counts and keeps a file that the index holds as not loaded.
  void Judge(const std::string& path, const StoredFile& stored) {
    if (stored.status == Outcome::kOk) return;
    ++counts_.rejected;
    rejected_.push_back({path, stored.status, stored.error});
  }

  // Takes out the indexed files under the roots that the walk did not find.
  // After a walk that could not list some folder, a file is taken out only
  // when it is really gone.
  void RemoveGone(const walk::FolderWalk& walk, const std::vector<std::string>& roots) {
    // The paths to take out are gathered first (as many as are gone, not as
    // many as are indexed), then taken out.
    std::vector<std::string> gone;
    for (const std::string& root : roots) {
      writer_.ForEachPathUnder(root, [&](const std::string& path) {
        const std::optional<size_t> walked = walk.files.Find(path);
        if (walked && !vanished_[*walked]) return;
        if (!walked && walk.incomplete && StampOf(path)) return;
        gone.push_back(path);
      });
    }
    TakeOut(gone);
  }

  // Takes out those of the entries under the walk's one root that the walk
  // did not name (or that vanished since) which are gone: the entries its
  // plan passed over (Plan).
  void RemoveUnwalked(const walk::FolderWalk& walk, const std::vector<std::string>& unwalked) {
    std::vector<std::string> gone;
    for (const std::string& path : unwalked) {
      if (walk.incomplete && StampOf(path)) continue;
      gone.push_back(path);
    }
    TakeOut(gone);
  }

  void TakeOut(const std::vector<std::string>& gone) {
    for (const std::string& path : gone) {
      if (writer_.Remove(path)) ++counts_.removed;  // once, under overlapping roots too
    }
  }

  const UpdateOptions& options_;
  const UpdateProgress& progress_;
  const std::function<bool()>& stop_;
  std::string db_path_;
  IndexWriter writer_;
  UpdateCounts counts_;
  std::vector<RejectedFile> rejected_;
  std::vector<bool> vanished_;
  // The entries under the one root that the walk did not name, for a run
  // of one root.
  std::optional<std::vector<std::string>> unasked_;
  UpdateStep step_;
};

// The roots the index at `db_path` keeps; none when there is no index yet
// or it is of a schema without them (until its next run migrates it).
IndexResult<std::vector<std::string>> KeptRoots(const std::string& db_path) {
  IndexResult<std::unique_ptr<Database>> opened = OpenIndex(db_path, OpenMode::kRead);
  if (!opened.ok()) return opened.failure();
  Database& db = *opened.value();
  try {
    if (!db.HasTable("roots")) return std::vector<std::string>{};
    return ReadRoots(db);
  } catch (const SqliteError& e) {
    return FailureOf(e, db_path, &db);
  }
}

walk::FolderWalk WalkRoots(const std::vector<std::string>& roots, const UpdateProgress& progress) {
  return walk::WalkPaths(roots, ".iff", [&](const std::string& folder, const std::string& reason) {
    if (progress.unlistable) progress.unlistable(folder, reason);
  });
}

}  // namespace

IndexResult<UpdateReport> UpdateIndex(const std::string& db_path,
                                      const std::vector<std::string>& roots,
                                      const UpdateOptions& options, const UpdateProgress& progress,
                                      const std::function<bool()>& stop) {
  UpdateReport report;
  std::vector<std::string> asked = AbsoluteRoots(roots);
  std::optional<std::vector<std::string>> known;
  if (asked.empty()) {
    IndexResult<std::vector<std::string>> kept = KeptRoots(db_path);
    if (!kept.ok()) return kept.failure();
    known = kept.value();
    asked = *known;
    if (asked.empty()) {
      report.no_roots = true;
      return report;
    }
  }
  const walk::FolderWalk walk = WalkRoots(asked, progress);
  report.incomplete = walk.incomplete;
  if (!walk.missing.empty()) {
    // A root the index keeps that is gone leaves it; any other PATH that
    // does not exist is the caller's mistake, and nothing is done.
    if (!known) {
      IndexResult<std::vector<std::string>> kept = KeptRoots(db_path);
      known = kept.ok() ? kept.value() : std::vector<std::string>{};
    }
    for (const std::string& path : walk.missing) {
      const bool kept = std::find(known->begin(), known->end(), path) != known->end();
      (kept ? report.gone : report.missing).push_back(path);
    }
    if (!report.missing.empty()) {
      report.gone.clear();
      return report;
    }
  }
  std::vector<std::string> present;
  for (const std::string& root : asked) {
    if (std::find(report.gone.begin(), report.gone.end(), root) == report.gone.end()) {
      present.push_back(root);
    }
  }

  IndexResult<RunLock> held = HoldForRun(db_path);
  if (!held.ok()) return held.failure();
  IndexResult<std::unique_ptr<Database>> opened =
      OpenIndex(db_path, options.rebuild ? OpenMode::kRebuild : OpenMode::kWrite);
  if (!opened.ok()) return opened.failure();
  Database& db = *opened.value();
  try {
    UpdateRun run(options, progress, stop, db_path, db);
    report.stopped = !run.Update(walk, present, report.gone);
    if (!report.stopped) {
      report.counts = run.counts();
      report.rejected = run.TakeRejected();
    }
    return report;
  } catch (const SqliteError& e) {
    return FailureOf(e, db_path, &db);
  }
}

}  // namespace vellmora::index
