#pragma once

// The writes of one `index` run, on the run's own connection. Each file's
// entry is replaced whole or not at all (a statement that fails abandons the
// open batch), and the entries are committed in batches of a quarter of a
// second: a run that ends part way (Ctrl+C, kill -9, a full disk) leaves
// every file either as it was or as it is now, and loses at most that last
// quarter second of work.
// Committing each file on its own wrote the index's pages again for every
// file and made a first index several times slower than reading the files.

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/outcome.hpp"
#include "index/index_paths.hpp"
#include "index/indexed_file.hpp"
#include "index/object_row.hpp"
#include "index/sqlite.hpp"
#include "index/stored_keys.hpp"

namespace vellmora::index {

// A file as the index holds it.
struct StoredFile {
  int64_t id = 0;
  FileStamp stamp;
  Outcome status = Outcome::kNone;  // how it was read
  std::string error;                // the system's reason, when it could not be
};

class IndexWriter {
 public:
  explicit IndexWriter(Database& db);

  std::optional<StoredFile> Find(const std::string& path);
  // The entries at or under one root, met in the byte order of their
  // paths: for a plan that looks up the files of that root, all in that
  // order, a walk through the index in place of a search for each. The
  // entries that no lookup asked for are kept, for the run to take out
  // those that are gone. Within the batch, as Find.
  class EntriesInOrder {
   public:
    EntriesInOrder(IndexWriter& writer, const std::string& root);
    // The entry of `path`, which comes after the path asked for before.
    std::optional<StoredFile> Find(const std::string& path);
    // The paths of the entries that no Find asked for, in order; ends the
    // walk.
    std::vector<std::string> TakeUnasked();

   private:
    void Next();

    PathsUnder under_;
    Statement select_;
    std::optional<std::pair<std::string, StoredFile>> next_;  // none past the root's
    std::vector<std::string> unasked_;
  };
  // Replaces the entry of `file.path` (or adds one) with `file`, and gives
  // the entry as written. None, with nothing written, when `file` takes the
  // rows of a file whose entry has gone since, or leaves out a picture that
  // the index held when the worker asked and has dropped since: then it has
  // to be read after all.
  std::optional<StoredFile> Put(const IndexedFile& file);
  // Calls `listed` with each indexed path at or under `root` (a folder or a
  // file), in byte order; nothing may be written meanwhile.
  void ForEachPathUnder(const std::string& root,
                        const std::function<void(const std::string&)>& listed);
  // Takes out the entry of `path`; false when there is none (any more).
  bool Remove(const std::string& path);
  // Keeps `root` among the roots the index was asked to index (once).
  void AddRoot(const std::string& root);
  // Takes `root` out of those roots.
  void RemoveRoot(const std::string& root);
  // Before a run's first write: on an index of no files, journals in place
  // where it can (JournalInPlace) and drops the name and digest indexes
  // until Finish makes them again (see DropNameIndex and DropDigestIndexes);
  // on any other, makes the digest indexes that a run stopped part way left
  // out.
  void Start();
  // After Start: on a run that began on an index of no files, the keys of
  // what it has stored, which answer the workers' lookups; null otherwise
  // (they ask the database).
  StoredKeys* FirstRunKeys();
  // Commits the open batch; what is not committed is rolled back when the
  // writer goes.
  void Commit();
  // A whole run's end: makes the digest, name and picture indexes where
  // they are missing, commits, and goes back to the log.
  void Finish();

 private:
  static constexpr std::chrono::milliseconds kBatchTime{250};

  void OpenBatch();
  Database& InBatch();  // the connection, once the batch is open
  void CommitIfDue();
  // Whether the index holds the file entry `id`.
  bool HoldsFile(int64_t id);
  // Whether the index holds each picture that `file` leaves out as held.
  bool HoldsPicturesLeftOut(const IndexedFile& file);
  // Makes sure of the picture index (MakePictureIndex), once in a run.
  void MakePictureIndexOnce();
  // Makes sure of the index of each file's objects, once in a run: a first
  // run makes it at its end (MakeFileRowsIndex), or as soon as it needs the
  // rows of a file it does not know by their ids.
  void MakeFileRowsIndexOnce();
  // The ids of a file's objects, from `first` on, in the order of the file.
  struct ObjectIds {
    int64_t first = 0;
    int64_t count = 0;
  };
  // Those of the file entry `file_id`, when a first run knows them.
  const ObjectIds* KnownRowsOf(int64_t file_id) const;
  using Pictures = std::vector<Sha256Digest>;
  // Takes out a file's entry; returns the pictures its objects showed.
  Pictures DeleteEntry(int64_t file_id);
  // Drops those of `pictures` that no object shows any more: within the
  // file's update, so that no run, however it ends, leaves a picture that
  // nothing shows.
  void DropUnshown(const Pictures& pictures);
  // Binds the columns of the entry of `file` (?1 to ?16: its path, stamp,
  // content, status, messages and map) to `statement`; gives the entry,
  // without its id.
  StoredFile BindFileColumns(Statement& statement, const IndexedFile& file);
  StoredFile InsertFile(const IndexedFile& file);
  // The entry `id` written again from `file`, whose path it has.
  StoredFile RewriteFile(int64_t id, const IndexedFile& file);
  // Whether the objects of entry `file_id` are those of `file`, row for row.
  bool HoldsRowsOf(int64_t file_id, const IndexedFile& file);
  // Stores the pictures of `file` that it brings (the others are held).
  void InsertPictures(const IndexedFile& file);
  void CopyObjects(int64_t from, int64_t to);
  // Keeps `ids` as the rows of `file_id` where they are its rows alone.
  void KeepRowsOf(int64_t file_id, ObjectIds ids);
  // Inserts the objects of `file` and their full-text rows.
  void InsertObjects(int64_t file_id, const IndexedFile& file);
  // The full-text rows of a batch that takes rows out, written just before
  // it commits: those taken out in order of id, then those added in order of
  // id. FTS5 writes the words it holds as a segment whenever a row comes
  // before the last it was given, so writing each file's rows as it came
  // (those taken out of a changed file, then those added) wrote a segment
  // for each file, and the segments of a first run, larger, were merged with
  // them. Rows added while none is to be taken out are written at once.
  struct WordsRow {
    int64_t id;
    std::vector<std::string> texts;  // as kAddWordsRow's parameters after the id
  };
  // Queues the full-text rows of the objects of file `file_id` to be added,
  // or to be taken out (to take out a row added in this batch is to leave
  // it unwritten).
  enum class WordsChange { kAdd, kDrop };
  void QueueWordsOf(int64_t file_id, WordsChange change);
  // Those that `words` gives (kFileWords or kIdsWords, bound).
  void QueueWordsFrom(Statement& words, WordsChange change);
  bool DropQueuedAdd(int64_t id);
  // Writes the row of `texts` now, or queues a copy of it.
  void AddWords(int64_t id, const ObjectWordTexts& texts);
  void AddWords(WordsRow row);
  // The texts are bound where they lie: the row is written before they go.
  void WriteWords(Statement& write, int64_t id, const ObjectWordTexts& texts);
  void WriteWords(Statement& write, const WordsRow& row);
  void WriteQueuedWords();

  Database& db_;
  bool picture_index_made_ = false;    // this run has made sure of it
  bool file_rows_index_made_ = false;  // likewise
  // The objects of each file a first run wrote, until it has the index.
  std::unordered_map<int64_t, ObjectIds> rows_of_;
  bool first_run_ = false;  // begun on an index of no files
  bool in_place_ = false;   // journaled in place until Finish (JournalInPlace)
  StoredKeys keys_;         // what it has stored, when it is
  std::optional<Transaction> batch_;
  std::chrono::steady_clock::time_point batch_opened_;
  // The statements kept for the run. Each use begins with a reset: a step
  // that failed leaves its statement to be reset before it runs again. The
  // inserts bind the texts and blobs of the file being written where they
  // lie (Bytes::kInPlace), and bind every parameter again for each row.
  Statement find_;
  Statement insert_file_;
  Statement rewrite_file_;
  Statement insert_object_;
  Statement file_rows_;  // the rows of a file's objects, in order
  Statement insert_picture_;
  Statement held_;
  Statement file_words_;
  Statement ids_words_;
  Statement add_words_;
  Statement drop_words_;
  Statement shown_pictures_;  // of a file's objects, before it is taken out
  Statement remove_file_;
  Statement drop_unshown_;  // a picture no object shows any more
  std::vector<WordsRow> words_to_drop_;
  std::vector<WordsRow> words_to_add_;
};

// The roots the index at `db` was asked to index, in byte order.
std::vector<std::string> ReadRoots(Database& db);

// The lookups of the workers, on a read connection of their own, one at a
// time: they see every file entry committed so far.
class IndexReadLookup : public IndexLookup {
 public:
  explicit IndexReadLookup(const std::string& db_path);
  std::optional<int64_t> FileWithContent(const Sha256Digest& content) override;
  bool HasPicture(const Sha256Digest& hash) override;

 private:
  std::mutex mutex_;
  Database db_;
  Statement content_;
  Statement picture_;
};

}  // namespace vellmora::index
