#pragma once

// Bringing the collection index up to date with the object files under some
// roots: the one policy that each front end (the tool's `index`, the web
// app's background run) calls. A file whose size, modification time and
// inode are as indexed is not opened; a changed or new file is read, or takes
// the rows of an indexed file with the same bytes; an indexed file under a
// root that is gone leaves. What the run tells as it goes comes through
// callbacks, and what it did in its report: the front ends word it. The
// index keeps the roots it was asked to index, so that a run can be asked
// to bring all of them up to date.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "base/outcome.hpp"
#include "base/picture_loader.hpp"
#include "index/index_database.hpp"
#include "index/index_result.hpp"

namespace vellmora::index {

struct UpdateOptions {
  bool rebuild = false;  // start the index afresh (only a file that is an index is replaced)
  unsigned jobs = 1;     // files read at once
  // The decoder of the files' pictures, as the reader takes it (null decodes
  // none); called from `jobs` threads at once.
  PictureLoader* pictures = nullptr;
  // For tests: end the run, as one stopped there would, once this many files
  // are written and committed (0: never).
  size_t stop_after = 0;
};

// How far a run has come, once the walk is sorted and after each file written.
struct UpdateStep {
  size_t walked = 0;   // the files the walk found
  size_t done = 0;     // of them, those found as indexed or written so far
  size_t to_read = 0;  // the files that had to be read
  size_t read = 0;     // of them, those written so far
  size_t objects = 0;  // the objects of the files written so far
};

// What a run tells as it goes; each callback may be empty, and each is
// called on the thread that called UpdateIndex.
struct UpdateProgress {
  // A folder the walk cannot list (or read to its end), with the system's
  // reason; the run goes on, and keeps the indexed files below it that exist.
  std::function<void(const std::string& folder, const std::string& reason)> unlistable;
  std::function<void(const UpdateStep&)> step;
};

struct UpdateCounts {
  size_t added = 0, changed = 0, removed = 0, unchanged = 0, rejected = 0;

  bool operator==(const UpdateCounts&) const = default;
};

// A file of the walk that the index holds as not loaded, and why.
struct RejectedFile {
  std::string path;
  Outcome outcome = Outcome::kNone;
  std::string reason;  // the system's, when it refused (a file that cannot be opened)

  bool operator==(const RejectedFile&) const = default;
};

struct UpdateReport {
  // The roots that do not exist and that the index does not know; when there
  // are any, nothing else was done (the index was not even written).
  std::vector<std::string> missing;
  // The roots of the index that are gone: their files and they left it.
  std::vector<std::string> gone;
  // No roots were given, and the index knows none: nothing was done.
  bool no_roots = false;
  bool incomplete = false;  // some folder could not be listed
  bool stopped = false;     // ended early by `stop` or stop_after: no counts
  UpdateCounts counts;
  std::vector<RejectedFile> rejected;  // in path order
};

// Brings the index at `db_path` (made there when there is none) up to date
// with the object files under `roots` (files, and folders walked for *.iff in
// any letter case), kept as absolute paths. The index keeps the roots it is
// given; with none, it is brought up to date with those it keeps. A root it
// keeps that is gone leaves the index with its files. `stop`, when given, is asked
// before and after each file is written: once it answers true the run ends
// without writing more (a file read meanwhile is dropped), what was written
// stays, as after a killed run, and the next run completes it. Fails when
// the index cannot be opened, or a write to it fails (no exception of the
// index leaves the call).
IndexResult<UpdateReport> UpdateIndex(const std::string& db_path,
                                      const std::vector<std::string>& roots,
                                      const UpdateOptions& options, const UpdateProgress& progress,
                                      const std::function<bool()>& stop = {});

}  // namespace vellmora::index
