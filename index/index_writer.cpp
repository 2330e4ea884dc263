#include "index/index_writer.hpp"

#include <algorithm>
#include <chrono>

#include "base/outcome.hpp"
#include "index/index_database.hpp"
#include "index/index_paths.hpp"
#include "index/object_row.hpp"

namespace vellmora::index {

namespace {

// The text at `text` bound in place, or NULL where there is none.
void BindOptional(Statement& statement, int at, const std::string* text) {
  if (text) {
    statement.Bind(at, *text, Bytes::kInPlace);
  } else {
    statement.BindNull(at);
  }
}

// The digest of the picture that object `k` of `file` shows, if any.
std::optional<Sha256Digest> ThumbnailOf(const IndexedFile& file, size_t k) {
  const int shown = k < file.object_picture.size() ? file.object_picture[k] : -1;
  if (shown < 0) return std::nullopt;
  return file.pictures[static_cast<size_t>(shown)].hash;
}

// One file's update within the open batch. An update that does not end
// (a statement threw: a full disk, a failing device) abandons the whole
// batch, so that a batch commits whole files only; the run ends with the
// error, and its next run reads the batch's files again. A savepoint per
// file would keep the batch's other files, at the price of an undo journal
// of every page each file touches: more writes than the index's own.
class FileUpdate {
 public:
  explicit FileUpdate(std::optional<Transaction>& batch) : batch_(batch) {}
  ~FileUpdate() {
    if (!done_) batch_.reset();  // rolls the batch back
  }
  FileUpdate(const FileUpdate&) = delete;
  FileUpdate& operator=(const FileUpdate&) = delete;

  void Done() { done_ = true; }

 private:
  std::optional<Transaction>& batch_;
  bool done_ = false;
};

// The entry that `s`'s row gives from column `at` on: id, size, mtime_ns,
// device, inode, status and error.
StoredFile StoredAt(Statement& s, int at) {
  StoredFile stored;
  stored.id = s.Int(at);
  stored.stamp = {s.Int(at + 1), s.Int(at + 2), s.Int(at + 3), s.Int(at + 4)};
  stored.status = OutcomeNamed(s.Text(at + 5));
  stored.error = s.Text(at + 6);
  return stored;
}

}  // namespace

IndexWriter::IndexWriter(Database& db)
    : db_(db),
      find_(db,
            "SELECT id, size, mtime_ns, device, inode, status, error FROM files WHERE path = ?"),
      insert_file_(db,
                   "INSERT INTO files(path, size, mtime_ns, device, inode, content_hash, status, "
                   "message_title, message_text, error, caption, map_offset, map_size, "
                   "object_list, catalog_list, bitmap_list) "
                   "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
      rewrite_file_(db,
                    "UPDATE files SET size = ?2, mtime_ns = ?3, device = ?4, inode = ?5, "
                    "content_hash = ?6, status = ?7, message_title = ?8, message_text = ?9, "
                    "error = ?10, caption = ?11, map_offset = ?12, map_size = ?13, "
                    "object_list = ?14, catalog_list = ?15, bitmap_list = ?16 WHERE id = ?17"),
      insert_object_(db, ObjectStatement(ObjectSql::kInsert)),
      file_rows_(db, ObjectStatement(ObjectSql::kFileRows)),
      insert_picture_(db,
                      "INSERT OR IGNORE INTO pictures(hash, width, height, png) "
                      "VALUES(?, ?, ?, ?)"),
      held_(db, "SELECT 1 FROM pictures WHERE hash = ?"),
      file_words_(db, ObjectStatement(ObjectSql::kFileWords)),
      ids_words_(db, ObjectStatement(ObjectSql::kIdsWords)),
      add_words_(db, ObjectStatement(ObjectSql::kAddWordsRow)),
      drop_words_(db, ObjectStatement(ObjectSql::kDropWordsRow)),
      shown_pictures_(db,
                      "SELECT DISTINCT picture_hash FROM objects "
                      "WHERE file_id = ? AND picture_hash IS NOT NULL"),
      remove_file_(db, "DELETE FROM files WHERE id = ?"),  // objects go with it
      drop_unshown_(db,
                    "DELETE FROM pictures WHERE hash = ?1 "
                    "AND NOT EXISTS (SELECT 1 FROM objects WHERE picture_hash = ?1)") {}

std::optional<StoredFile> IndexWriter::Find(const std::string& path) {
  // Within the batch, so that the lookups of a run's plan share one read
  // transaction instead of locking and unlocking the file for each path.
  OpenBatch();
  find_.Reset();  // a failed lookup's error was thrown then
  find_.Bind(1, path);
  if (!find_.Step()) {
    find_.Reset();
    return std::nullopt;
  }
  StoredFile stored = StoredAt(find_, 0);
  find_.Reset();  // its read ends here, as the lookups' do
  return stored;
}

IndexWriter::EntriesInOrder::EntriesInOrder(IndexWriter& writer, const std::string& root)
    : under_(PathsUnderRoot(root)),
      // From the root to the end of the paths under it. Between the two lie
      // the paths of other roots that begin with the root's text
      // ("dl" < "dl-old" < "dl/"), which Next passes over.
      select_(writer.InBatch(),
              "SELECT path, id, size, mtime_ns, device, inode, status, error FROM files "
              "WHERE path >= ? AND path < ? ORDER BY path") {
  select_.Bind(1, under_.root);
  select_.Bind(2, under_.past);
  Next();
}

void IndexWriter::EntriesInOrder::Next() {
  while (select_.Step()) {
    std::string path = select_.Text(0);
    if (path != under_.root && path < under_.first) continue;  // another root's
    next_.emplace(std::move(path), StoredAt(select_, 1));
    return;
  }
  next_.reset();
  select_.Reset();
}

std::optional<StoredFile> IndexWriter::EntriesInOrder::Find(const std::string& path) {
  while (next_ && next_->first < path) {
    unasked_.push_back(std::move(next_->first));
    Next();
  }
  if (!next_ || next_->first != path) return std::nullopt;
  const StoredFile found = next_->second;
  Next();
  return found;
}

std::vector<std::string> IndexWriter::EntriesInOrder::TakeUnasked() {
  while (next_) {
    unasked_.push_back(std::move(next_->first));
    Next();
  }
  return std::move(unasked_);
}

Database& IndexWriter::InBatch() {
  OpenBatch();
  return db_;
}

void IndexWriter::OpenBatch() {
  if (batch_) return;
  words_to_drop_.clear();  // a batch rolled back leaves them unwritten
  words_to_add_.clear();
  batch_.emplace(db_);
  batch_opened_ = std::chrono::steady_clock::now();
}

void IndexWriter::CommitIfDue() {
  if (batch_ && std::chrono::steady_clock::now() - batch_opened_ >= kBatchTime) Commit();
}

void IndexWriter::Start() {
  OpenBatch();
  first_run_ = db_.QueryInt(
                   "SELECT EXISTS (SELECT 1 FROM files) OR "
                   "EXISTS (SELECT 1 FROM pictures)") == 0;
  if (first_run_) {
    Commit();  // the plan's lookups: the journal changes between transactions
    in_place_ = JournalInPlace(db_);
    OpenBatch();
    DropNameIndex(db_);
    DropDigestIndexes(db_);
    DropFileRowsIndex(db_);
    PauseWordMerges(db_);
  } else {
    // A first run that was stopped left them out.
    MakeDigestIndexes(db_);
    MakeFileRowsIndexOnce();
    Commit();  // for the workers' lookups, on their own connection
  }
}

StoredKeys* IndexWriter::FirstRunKeys() {
  return first_run_ ? &keys_ : nullptr;
}

void IndexWriter::Finish() {
  OpenBatch();
  if (in_place_) SmallWriterCache(db_);
  // The indexes a first run makes here sort every key of the collection:
  // SQLite sorts with helper threads of its own when allowed (a third less
  // time for a million objects' keys), in the cache's memory each.
  db_.Exec("PRAGMA threads = 4");
  MakeDigestIndexes(db_);
  MakeNameIndex(db_);
  MakeFileRowsIndexOnce();
  MakePictureIndexOnce();
  db_.Exec("PRAGMA threads = 0");
  ResumeWordMerges(db_);
  Commit();
  if (in_place_) JournalInLog(db_);
  in_place_ = false;
}

void IndexWriter::Commit() {
  if (!batch_) return;
  WriteQueuedWords();
  batch_->Commit();
  batch_.reset();
}

std::optional<StoredFile> IndexWriter::Put(const IndexedFile& file) {
  OpenBatch();
  const std::optional<StoredFile> old = Find(file.path);
  if (file.same_as && old && *file.same_as == old->id) {
    // The same bytes under a new stamp (touched, or copied back in place).
    FileUpdate transaction(batch_);
    Statement restamp(
        db_, "UPDATE files SET size = ?, mtime_ns = ?, device = ?, inode = ? WHERE id = ?");
    restamp.Bind(1, file.stamp.size);
    restamp.Bind(2, file.stamp.mtime_ns);
    restamp.Bind(3, file.stamp.device);
    restamp.Bind(4, file.stamp.inode);
    restamp.Bind(5, old->id);
    restamp.Run();
    transaction.Done();
    CommitIfDue();
    StoredFile restamped = *old;
    restamped.stamp = file.stamp;
    return restamped;
  }
  // Replaced or dropped since the worker asked:
  if (file.same_as && !HoldsFile(*file.same_as)) return std::nullopt;
  if (!HoldsPicturesLeftOut(file)) return std::nullopt;
  FileUpdate transaction(batch_);
  if (old && !file.same_as && HoldsRowsOf(old->id, file)) {
    // New bytes, the same objects (a change to what the index does not
    // keep): the entry is written again, its objects, their words and
    // pictures stay as they are.
    InsertPictures(file);
    const StoredFile stored = RewriteFile(old->id, file);
    transaction.Done();
    CommitIfDue();
    return stored;
  }
  const Pictures shown_before = old ? DeleteEntry(old->id) : Pictures{};
  const StoredFile stored = InsertFile(file);
  const int64_t id = stored.id;
  if (first_run_ && (file.same_as || file.file.outcome.outcome != Outcome::kCannotOpen)) {
    keys_.AddFile(file.content, id);  // a file not opened has no bytes to share
  }
  if (file.same_as) {
    CopyObjects(*file.same_as, id);
    QueueWordsOf(id, WordsChange::kAdd);
  } else {
    InsertObjects(id, file);
  }
  DropUnshown(shown_before);
  transaction.Done();
  CommitIfDue();
  return stored;
}

void IndexWriter::QueueWordsOf(int64_t file_id, WordsChange change) {
  if (const ObjectIds* ids = KnownRowsOf(file_id)) {
    ids_words_.Reset();
    ids_words_.Bind(1, ids->first);
    ids_words_.Bind(2, ids->first + ids->count);
    QueueWordsFrom(ids_words_, change);
    return;
  }
  MakeFileRowsIndexOnce();
  file_words_.Reset();
  file_words_.Bind(1, file_id);
  QueueWordsFrom(file_words_, change);
}

void IndexWriter::QueueWordsFrom(Statement& words, WordsChange change) {
  const int columns = sqlite3_column_count(words.handle());  // the id, then texts
  while (words.Step()) {
    WordsRow row{words.Int(0), {}};
    for (int c = 1; c < columns; ++c) row.texts.push_back(words.Text(c));
    if (change == WordsChange::kAdd) {
      AddWords(std::move(row));
    } else if (!DropQueuedAdd(row.id)) {
      words_to_drop_.push_back(std::move(row));
    }
  }
  words.Reset();
}

bool IndexWriter::DropQueuedAdd(int64_t id) {
  // From the end: a row taken out again in its own batch was added lately.
  const auto it = std::find_if(words_to_add_.rbegin(), words_to_add_.rend(),
                               [id](const WordsRow& row) { return row.id == id; });
  if (it == words_to_add_.rend()) return false;
  words_to_add_.erase(std::next(it).base());
  return true;
}

void IndexWriter::AddWords(int64_t id, const ObjectWordTexts& texts) {
  if (words_to_drop_.empty()) {
    WriteWords(add_words_, id, texts);  // in order of id: nothing to wait for
  } else {
    words_to_add_.push_back({id, std::vector<std::string>(texts.begin(), texts.end())});
  }
}

void IndexWriter::AddWords(WordsRow row) {
  if (words_to_drop_.empty()) {
    WriteWords(add_words_, row);
  } else {
    words_to_add_.push_back(std::move(row));
  }
}

void IndexWriter::WriteWords(Statement& write, int64_t id, const ObjectWordTexts& texts) {
  write.Reset();
  write.Bind(1, id);
  for (size_t k = 0; k < texts.size(); ++k) {
    write.Bind(static_cast<int>(k) + 2, texts[k], Bytes::kInPlace);
  }
  write.Run();
}

void IndexWriter::WriteWords(Statement& write, const WordsRow& row) {
  ObjectWordTexts texts;
  for (size_t k = 0; k < texts.size() && k < row.texts.size(); ++k) texts[k] = row.texts[k];
  WriteWords(write, row.id, texts);
}

void IndexWriter::WriteQueuedWords() {
  const auto by_id = [](const WordsRow& a, const WordsRow& b) { return a.id < b.id; };
  std::sort(words_to_drop_.begin(), words_to_drop_.end(), by_id);
  std::sort(words_to_add_.begin(), words_to_add_.end(), by_id);  // mostly in order already
  for (const WordsRow& row : words_to_drop_) WriteWords(drop_words_, row);
  for (const WordsRow& row : words_to_add_) WriteWords(add_words_, row);
  words_to_drop_.clear();
  words_to_add_.clear();
}

bool IndexWriter::HoldsFile(int64_t id) {
  Statement exists(db_, "SELECT 1 FROM files WHERE id = ?");
  exists.Bind(1, id);
  return exists.Step();
}

void IndexWriter::MakePictureIndexOnce() {
  if (picture_index_made_) return;
  MakePictureIndex(db_);
  picture_index_made_ = true;
}

void IndexWriter::MakeFileRowsIndexOnce() {
  if (file_rows_index_made_) return;
  MakeFileRowsIndex(db_);
  file_rows_index_made_ = true;
  rows_of_ = {};  // the index answers now
}

const IndexWriter::ObjectIds* IndexWriter::KnownRowsOf(int64_t file_id) const {
  if (file_rows_index_made_) return nullptr;
  const auto known = rows_of_.find(file_id);
  return known == rows_of_.end() ? nullptr : &known->second;
}

IndexWriter::Pictures IndexWriter::DeleteEntry(int64_t file_id) {
  MakePictureIndexOnce();
  MakeFileRowsIndexOnce();  // the rows go with the entry, found by it
  if (first_run_) {
    Statement content(db_, "SELECT content_hash FROM files WHERE id = ?");
    content.Bind(1, file_id);
    if (content.Step()) {
      if (const auto digest = ReadDigest(content, 0)) keys_.DropFile(*digest, file_id);
    }
  }
  Pictures shown;
  Statement& pictures = shown_pictures_;
  pictures.Reset();
  pictures.Bind(1, file_id);
  while (pictures.Step()) {
    if (const auto digest = ReadDigest(pictures, 0)) shown.push_back(*digest);
  }
  pictures.Reset();
  QueueWordsOf(file_id, WordsChange::kDrop);
  remove_file_.Reset();
  remove_file_.Bind(1, file_id);
  remove_file_.Run();
  return shown;
}

bool IndexWriter::HoldsPicturesLeftOut(const IndexedFile& file) {
  for (const IndexedPicture& picture : file.pictures) {
    if (!picture.png.empty()) continue;
    if (first_run_) {
      if (!keys_.HasPicture(picture.hash)) return false;
      continue;
    }
    held_.Reset();
    BindDigest(held_, 1, picture.hash);
    const bool held = held_.Step();
    held_.Reset();
    if (!held) return false;
  }
  return true;
}

void IndexWriter::DropUnshown(const Pictures& pictures) {
  Statement& drop = drop_unshown_;
  for (const Sha256Digest& hash : pictures) {
    drop.Reset();
    BindDigest(drop, 1, hash);
    drop.Run();
    if (first_run_ && db_.Changes() > 0) keys_.DropPicture(hash);
  }
}

StoredFile IndexWriter::BindFileColumns(Statement& s, const IndexedFile& in) {
  const ObjectFile& file = in.file;
  StoredFile stored{0, in.stamp, file.outcome.outcome, file.outcome.reason};
  s.Reset();
  s.ClearBindings();
  s.Bind(1, in.path, Bytes::kInPlace);
  s.Bind(2, in.stamp.size);
  s.Bind(3, in.stamp.mtime_ns);
  s.Bind(4, in.stamp.device);
  s.Bind(5, in.stamp.inode);
  BindDigest(s, 6, in.content, Bytes::kInPlace);
  if (in.same_as) {
    // The statuses, messages and map of the file with the same bytes.
    Statement copy(db_,
                   "SELECT status, message_title, message_text, error, caption, "
                   "map_offset, map_size, object_list, catalog_list, bitmap_list "
                   "FROM files WHERE id = ?");
    copy.Bind(1, *in.same_as);
    copy.Step();
    stored.status = OutcomeNamed(copy.Text(0));
    stored.error = copy.Text(3);
    for (int c = 0; c < 10; ++c) {
      if (copy.IsNull(c)) {
        s.BindNull(7 + c);
      } else if (copy.IsInteger(c)) {
        s.Bind(7 + c, copy.Int(c));
      } else {
        s.Bind(7 + c, copy.Text(c));
      }
    }
  } else {
    s.Bind(7, OutcomeName(file.outcome.outcome));
    const bool shown = !file.outcome.ok() && file.message.has_value();
    BindOptional(s, 8, shown ? &file.message->title : nullptr);
    BindOptional(s, 9, shown ? &file.message->text : nullptr);
    BindOptional(s, 10, file.outcome.reason.empty() ? nullptr : &file.outcome.reason);
    BindOptional(s, 11, file.caption ? &*file.caption : nullptr);
    if (file.map) {
      s.Bind(12, file.map->offset);
      s.Bind(13, file.map->size);
      s.Bind(14, file.map->object_list);
      s.Bind(15, file.map->catalog_list);
      s.Bind(16, file.map->bitmap_list);
    }
  }
  return stored;
}

StoredFile IndexWriter::InsertFile(const IndexedFile& in) {
  StoredFile stored = BindFileColumns(insert_file_, in);
  insert_file_.Run();
  stored.id = db_.LastInsertRowid();
  return stored;
}

StoredFile IndexWriter::RewriteFile(int64_t id, const IndexedFile& in) {
  StoredFile stored = BindFileColumns(rewrite_file_, in);
  rewrite_file_.Bind(17, id);
  rewrite_file_.Run();
  stored.id = id;
  return stored;
}

void IndexWriter::CopyObjects(int64_t from, int64_t to) {
  if (const ObjectIds* ids = KnownRowsOf(from)) {
    const ObjectIds source = *ids;
    Statement copy(db_, ObjectStatement(ObjectSql::kCopyIds));
    copy.Bind(1, to);
    copy.Bind(2, source.first);
    copy.Bind(3, source.first + source.count);
    copy.Run();
    // The rows of one insert take the ids after the largest, in turn.
    const int64_t last = db_.LastInsertRowid();
    KeepRowsOf(to, {source.count > 0 ? last - source.count + 1 : 0, source.count});
    return;
  }
  MakeFileRowsIndexOnce();
  Statement copy(db_, ObjectStatement(ObjectSql::kCopyFile));
  copy.Bind(1, to);
  copy.Bind(2, from);
  copy.Run();
}

void IndexWriter::KeepRowsOf(int64_t file_id, ObjectIds ids) {
  if (file_rows_index_made_) return;
  // Known only where they are the file's and no other's: else the index is
  // made, and answers.
  Statement held(db_,
                 "SELECT count(*), count(*) FILTER (WHERE file_id = ?3) FROM objects "
                 "WHERE id >= ?1 AND id < ?2");
  held.Bind(1, ids.first);
  held.Bind(2, ids.first + ids.count);
  held.Bind(3, file_id);
  held.Step();
  if (held.Int(0) == ids.count && held.Int(1) == ids.count) {
    rows_of_[file_id] = ids;
  } else {
    MakeFileRowsIndexOnce();
  }
}

void IndexWriter::InsertPictures(const IndexedFile& file) {
  for (const IndexedPicture& picture : file.pictures) {
    if (picture.png.empty()) continue;                            // the index has it already
    if (first_run_ && !keys_.AddPicture(picture.hash)) continue;  // stored meanwhile
    insert_picture_.Reset();
    BindDigest(insert_picture_, 1, picture.hash, Bytes::kInPlace);
    insert_picture_.Bind(2, picture.width);
    insert_picture_.Bind(3, picture.height);
    insert_picture_.BindBlob(4, picture.png, Bytes::kInPlace);
    insert_picture_.Run();
  }
}

bool IndexWriter::HoldsRowsOf(int64_t file_id, const IndexedFile& file) {
  MakeFileRowsIndexOnce();
  Statement& rows = file_rows_;
  rows.Reset();
  rows.Bind(1, file_id);
  size_t k = 0;
  bool same = true;
  while (same && rows.Step()) {
    same = k < file.file.objects.size() &&
           SameObjectRow(ReadObjectRow(rows, 0), file.file.objects[k], ThumbnailOf(file, k));
    ++k;
  }
  rows.Reset();
  return same && k == file.file.objects.size();
}

void IndexWriter::InsertObjects(int64_t file_id, const IndexedFile& file) {
  InsertPictures(file);
  Statement& s = insert_object_;
  ObjectIds ids;
  bool in_turn = true;  // each id the one after the last
  for (size_t k = 0; k < file.file.objects.size(); ++k) {
    const std::optional<Sha256Digest> thumbnail = ThumbnailOf(file, k);
    s.Reset();
    s.Bind(1, file_id);
    BindObjectRow(s, 2, file.file.objects[k], thumbnail, Bytes::kInPlace);
    s.Run();
    const int64_t id = db_.LastInsertRowid();
    if (k == 0) ids.first = id;
    in_turn = in_turn && id == ids.first + ids.count;
    ++ids.count;
    AddWords(id, ObjectWords(file.file.objects[k], file.path));
  }
  if (file_rows_index_made_) return;
  if (in_turn) {
    rows_of_[file_id] = ids;
  } else {
    MakeFileRowsIndexOnce();
  }
}

void IndexWriter::ForEachPathUnder(const std::string& root,
                                   const std::function<void(const std::string&)>& listed) {
  // The paths under the root as a byte range (PathsUnderRoot); BINARY text
  // comparison is byte order.
  Statement select(db_,
                   "SELECT path FROM files WHERE path = ?1 OR (path >= ?2 AND path < ?3) "
                   "ORDER BY path");
  const PathsUnder under = PathsUnderRoot(root);
  select.Bind(1, under.root);
  select.Bind(2, under.first);
  select.Bind(3, under.past);
  while (select.Step()) listed(select.Text(0));
}

bool IndexWriter::Remove(const std::string& path) {
  OpenBatch();
  FileUpdate transaction(batch_);
  const std::optional<StoredFile> old = Find(path);
  if (old) DropUnshown(DeleteEntry(old->id));
  transaction.Done();
  CommitIfDue();
  return old.has_value();
}

void IndexWriter::AddRoot(const std::string& root) {
  OpenBatch();
  Statement add(db_, "INSERT OR IGNORE INTO roots(path) VALUES(?)");
  add.Bind(1, root);
  add.Run();
}

void IndexWriter::RemoveRoot(const std::string& root) {
  OpenBatch();
  Statement remove(db_, "DELETE FROM roots WHERE path = ?");
  remove.Bind(1, root);
  remove.Run();
}

std::vector<std::string> ReadRoots(Database& db) {
  std::vector<std::string> roots;
  Statement select(db, "SELECT path FROM roots ORDER BY path");
  while (select.Step()) roots.push_back(select.Text(0));
  return roots;
}

IndexReadLookup::IndexReadLookup(const std::string& db_path)
    : db_(db_path, SQLITE_OPEN_READONLY, 10000),
      content_(db_, "SELECT id FROM files WHERE content_hash = ? AND status <> ? LIMIT 1"),
      picture_(db_, "SELECT 1 FROM pictures WHERE hash = ?") {
  // The lookups are single rows by random keys, which the system's file
  // cache serves as well: a small cache of their own is enough.
  db_.Exec("PRAGMA cache_size = -256");
  // A file that could not be opened has no bytes to share (bound once: a
  // reset keeps the bindings).
  content_.Bind(2, OutcomeName(Outcome::kCannotOpen));
}

// Each lookup resets its statement before it returns: a statement left on a
// row keeps its read transaction, and a reader that always holds one stops
// the writer's checkpoints from ever starting the log afresh, so that the
// log grew as large as the index during a first run.
std::optional<int64_t> IndexReadLookup::FileWithContent(const Sha256Digest& content) {
  std::lock_guard lock(mutex_);
  content_.Reset();  // a failed lookup's error was thrown then
  BindDigest(content_, 1, content);
  std::optional<int64_t> id;
  if (content_.Step()) id = content_.Int(0);
  content_.Reset();
  return id;
}

bool IndexReadLookup::HasPicture(const Sha256Digest& hash) {
  std::lock_guard lock(mutex_);
  picture_.Reset();  // a failed lookup's error was thrown then
  BindDigest(picture_, 1, hash);
  const bool found = picture_.Step();
  picture_.Reset();
  return found;
}

}  // namespace vellmora::index
