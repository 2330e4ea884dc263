#include "index/index_writer.hpp"

#include <chrono>

#include "base/outcome.hpp"
#include "index/index_database.hpp"
#include "index/object_row.hpp"

namespace vellmora::index {

namespace {

void BindOptional(SQLite::Statement& statement, int at, const std::optional<std::string>& text) {
  if (text) {
    statement.bind(at, *text);
  } else {
    statement.bind(at);
  }
}

// One file's update within the open batch. An update that does not end
// (a statement threw: a full disk, a failing device) abandons the whole
// batch, so that a batch commits whole files only; the run ends with the
// error, and its next run reads the batch's files again. A savepoint per
// file would keep the batch's other files, at the price of an undo journal
// of every page each file touches: more writes than the index's own.
class FileUpdate {
 public:
  explicit FileUpdate(std::optional<SQLite::Transaction>& batch) : batch_(batch) {}
  ~FileUpdate() {
    if (!done_) batch_.reset();  // rolls the batch back
  }
  FileUpdate(const FileUpdate&) = delete;
  FileUpdate& operator=(const FileUpdate&) = delete;

  void Done() { done_ = true; }

 private:
  std::optional<SQLite::Transaction>& batch_;
  bool done_ = false;
};

}  // namespace

IndexWriter::IndexWriter(SQLite::Database& db)
    : db_(db),
      find_(db,
            "SELECT id, size, mtime_ns, device, inode, status, error FROM files WHERE path = ?"),
      insert_file_(db,
                   "INSERT INTO files(path, size, mtime_ns, device, inode, content_hash, status, "
                   "message_title, message_text, error, caption, map_offset, map_size, "
                   "object_list, catalog_list, bitmap_list) "
                   "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
      insert_object_(db, ObjectStatement(ObjectSql::kInsert)),
      insert_picture_(db,
                      "INSERT OR IGNORE INTO pictures(hash, width, height, png) "
                      "VALUES(?, ?, ?, ?)"),
      held_(db, "SELECT 1 FROM pictures WHERE hash = ?"),
      words_of_file_(db, ObjectStatement(ObjectSql::kAddFileWords)),
      unwords_of_file_(db, ObjectStatement(ObjectSql::kDropFileWords)) {}

std::optional<StoredFile> IndexWriter::Find(const std::string& path) {
  // Within the batch, so that the lookups of a run's plan share one read
  // transaction instead of locking and unlocking the file for each path.
  OpenBatch();
  find_.tryReset();  // a failed lookup's error was thrown then
  find_.bind(1, path);
  if (!find_.executeStep()) {
    find_.reset();
    return std::nullopt;
  }
  StoredFile stored;
  stored.id = find_.getColumn(0).getInt64();
  stored.stamp = {find_.getColumn(1).getInt64(), find_.getColumn(2).getInt64(),
                  find_.getColumn(3).getInt64(), find_.getColumn(4).getInt64()};
  stored.status = OutcomeNamed(find_.getColumn(5).getText());
  stored.error = find_.getColumn(6).getString();
  find_.reset();  // its read ends here, as the lookups' do
  return stored;
}

void IndexWriter::OpenBatch() {
  if (batch_) return;
  batch_.emplace(db_);
  batch_opened_ = std::chrono::steady_clock::now();
}

void IndexWriter::CommitIfDue() {
  if (batch_ && std::chrono::steady_clock::now() - batch_opened_ >= kBatchTime) Commit();
}

void IndexWriter::Start() {
  OpenBatch();
  if (!db_.execAndGet("SELECT EXISTS (SELECT 1 FROM files)").getInt()) DropNameIndex(db_);
}

void IndexWriter::Finish() {
  OpenBatch();
  MakeNameIndex(db_);
  MakePictureIndexOnce();
  Commit();
}

void IndexWriter::Commit() {
  if (!batch_) return;
  batch_->commit();
  batch_.reset();
}

bool IndexWriter::Put(const IndexedFile& file) {
  OpenBatch();
  const std::optional<StoredFile> old = Find(file.path);
  if (file.same_as && old && *file.same_as == old->id) {
    // The same bytes under a new stamp (touched, or copied back in place).
    FileUpdate transaction(batch_);
    SQLite::Statement restamp(
        db_, "UPDATE files SET size = ?, mtime_ns = ?, device = ?, inode = ? WHERE id = ?");
    restamp.bind(1, file.stamp.size);
    restamp.bind(2, file.stamp.mtime_ns);
    restamp.bind(3, file.stamp.device);
    restamp.bind(4, file.stamp.inode);
    restamp.bind(5, old->id);
    restamp.exec();
    transaction.Done();
    CommitIfDue();
    return true;
  }
  if (file.same_as && !HoldsFile(*file.same_as)) return false;  // replaced since the worker asked
  if (!HoldsPicturesLeftOut(file)) return false;                // dropped since the worker asked
  FileUpdate transaction(batch_);
  const Pictures shown_before = old ? DeleteEntry(old->id) : Pictures{};
  const int64_t id = InsertFile(file);
  if (file.same_as) {
    CopyObjects(*file.same_as, id);
  } else {
    InsertObjects(id, file);
  }
  words_of_file_.tryReset();
  words_of_file_.bind(1, id);
  words_of_file_.exec();
  DropUnshown(shown_before);
  transaction.Done();
  CommitIfDue();
  return true;
}

bool IndexWriter::HoldsFile(int64_t id) {
  SQLite::Statement exists(db_, "SELECT 1 FROM files WHERE id = ?");
  exists.bind(1, id);
  return exists.executeStep();
}

void IndexWriter::MakePictureIndexOnce() {
  if (picture_index_made_) return;
  MakePictureIndex(db_);
  picture_index_made_ = true;
}

IndexWriter::Pictures IndexWriter::DeleteEntry(int64_t file_id) {
  MakePictureIndexOnce();
  Pictures shown;
  SQLite::Statement pictures(db_,
                             "SELECT DISTINCT picture_hash FROM objects "
                             "WHERE file_id = ? AND picture_hash IS NOT NULL");
  pictures.bind(1, file_id);
  while (pictures.executeStep()) {
    if (const auto digest = ReadDigest(pictures.getColumn(0))) shown.push_back(*digest);
  }
  unwords_of_file_.tryReset();
  unwords_of_file_.bind(1, file_id);
  unwords_of_file_.exec();
  SQLite::Statement remove(db_, "DELETE FROM files WHERE id = ?");  // objects go with it
  remove.bind(1, file_id);
  remove.exec();
  return shown;
}

bool IndexWriter::HoldsPicturesLeftOut(const IndexedFile& file) {
  for (const IndexedPicture& picture : file.pictures) {
    if (!picture.png.empty()) continue;
    held_.tryReset();
    BindDigest(held_, 1, picture.hash);
    const bool held = held_.executeStep();
    held_.tryReset();
    if (!held) return false;
  }
  return true;
}

void IndexWriter::DropUnshown(const Pictures& pictures) {
  if (pictures.empty()) return;  // nothing to prepare a statement for
  SQLite::Statement drop(db_,
                         "DELETE FROM pictures WHERE hash = ?1 "
                         "AND NOT EXISTS (SELECT 1 FROM objects WHERE picture_hash = ?1)");
  for (const Sha256Digest& hash : pictures) {
    drop.reset();
    BindDigest(drop, 1, hash);
    drop.exec();
  }
}

int64_t IndexWriter::InsertFile(const IndexedFile& in) {
  const ObjectFile& file = in.file;
  SQLite::Statement& s = insert_file_;
  s.tryReset();
  s.clearBindings();
  s.bind(1, in.path);
  s.bind(2, in.stamp.size);
  s.bind(3, in.stamp.mtime_ns);
  s.bind(4, in.stamp.device);
  s.bind(5, in.stamp.inode);
  BindDigest(s, 6, in.content);
  if (in.same_as) {
    // The statuses, messages and map of the file with the same bytes.
    SQLite::Statement copy(db_,
                           "SELECT status, message_title, message_text, error, caption, "
                           "map_offset, map_size, object_list, catalog_list, bitmap_list "
                           "FROM files WHERE id = ?");
    copy.bind(1, *in.same_as);
    copy.executeStep();
    for (int c = 0; c < 10; ++c) {
      const SQLite::Column value = copy.getColumn(c);
      if (value.isNull()) {
        s.bind(7 + c);
      } else if (value.isInteger()) {
        s.bind(7 + c, value.getInt64());
      } else {
        s.bind(7 + c, value.getString());
      }
    }
  } else {
    s.bind(7, OutcomeName(file.outcome.outcome));
    const bool shown = !file.outcome.ok() && file.message.has_value();
    BindOptional(s, 8, shown ? std::optional(file.message->title) : std::nullopt);
    BindOptional(s, 9, shown ? std::optional(file.message->text) : std::nullopt);
    BindOptional(s, 10,
                 file.outcome.reason.empty() ? std::nullopt : std::optional(file.outcome.reason));
    BindOptional(s, 11, file.caption);
    if (file.map) {
      s.bind(12, file.map->offset);
      s.bind(13, file.map->size);
      s.bind(14, file.map->object_list);
      s.bind(15, file.map->catalog_list);
      s.bind(16, file.map->bitmap_list);
    }
  }
  s.exec();
  return db_.getLastInsertRowid();
}

void IndexWriter::CopyObjects(int64_t from, int64_t to) {
  SQLite::Statement copy(db_, ObjectStatement(ObjectSql::kCopyFile));
  copy.bind(1, to);
  copy.bind(2, from);
  copy.exec();
}

void IndexWriter::InsertObjects(int64_t file_id, const IndexedFile& file) {
  for (const IndexedPicture& picture : file.pictures) {
    if (picture.png.empty()) continue;  // the index has it already
    insert_picture_.tryReset();
    BindDigest(insert_picture_, 1, picture.hash);
    insert_picture_.bind(2, picture.width);
    insert_picture_.bind(3, picture.height);
    insert_picture_.bind(4, picture.png.data(), static_cast<int>(picture.png.size()));
    insert_picture_.exec();
  }
  SQLite::Statement& s = insert_object_;
  for (size_t k = 0; k < file.file.objects.size(); ++k) {
    const int shown = k < file.object_picture.size() ? file.object_picture[k] : -1;
    std::optional<Sha256Digest> thumbnail;
    if (shown >= 0) thumbnail = file.pictures[static_cast<size_t>(shown)].hash;
    s.tryReset();
    s.bind(1, file_id);
    BindObjectRow(s, 2, file.file.objects[k], thumbnail);
    s.exec();
  }
}

void IndexWriter::ForEachPathUnder(const std::string& root,
                                   const std::function<void(const std::string&)>& listed) {
  // Byte order puts everything under "root/" between "root/" and "root0"
  // ('0' follows '/'); BINARY text comparison is byte order.
  SQLite::Statement select(db_,
                           "SELECT path FROM files WHERE path = ?1 OR (path >= ?2 AND path < ?3) "
                           "ORDER BY path");
  const std::string folder = root.ends_with('/') ? root : root + "/";
  std::string past = folder;
  past.back() = '0';
  select.bind(1, root);
  select.bind(2, folder);
  select.bind(3, past);
  while (select.executeStep()) listed(select.getColumn(0).getString());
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
  SQLite::Statement add(db_, "INSERT OR IGNORE INTO roots(path) VALUES(?)");
  add.bind(1, root);
  add.exec();
}

void IndexWriter::RemoveRoot(const std::string& root) {
  OpenBatch();
  SQLite::Statement remove(db_, "DELETE FROM roots WHERE path = ?");
  remove.bind(1, root);
  remove.exec();
}

std::vector<std::string> ReadRoots(SQLite::Database& db) {
  std::vector<std::string> roots;
  SQLite::Statement select(db, "SELECT path FROM roots ORDER BY path");
  while (select.executeStep()) roots.push_back(select.getColumn(0).getString());
  return roots;
}

IndexReadLookup::IndexReadLookup(const std::string& db_path)
    : db_(db_path, SQLite::OPEN_READONLY, 10000),
      content_(db_, "SELECT id FROM files WHERE content_hash = ? AND status <> ? LIMIT 1"),
      picture_(db_, "SELECT 1 FROM pictures WHERE hash = ?") {
  // The lookups are single rows by random keys, which the system's file
  // cache serves as well: a small cache of their own is enough.
  db_.exec("PRAGMA cache_size = -256");
  // A file that could not be opened has no bytes to share (bound once: a
  // reset keeps the bindings).
  content_.bind(2, OutcomeName(Outcome::kCannotOpen));
}

// Each lookup resets its statement before it returns: a statement left on a
// row keeps its read transaction, and a reader that always holds one stops
// the writer's checkpoints from ever starting the log afresh, so that the
// log grew as large as the index during a first run.
std::optional<int64_t> IndexReadLookup::FileWithContent(const Sha256Digest& content) {
  std::lock_guard lock(mutex_);
  content_.tryReset();  // a failed lookup's error was thrown then
  BindDigest(content_, 1, content);
  std::optional<int64_t> id;
  if (content_.executeStep()) id = content_.getColumn(0).getInt64();
  content_.reset();
  return id;
}

bool IndexReadLookup::HasPicture(const Sha256Digest& hash) {
  std::lock_guard lock(mutex_);
  picture_.tryReset();  // a failed lookup's error was thrown then
  BindDigest(picture_, 1, hash);
  const bool found = picture_.executeStep();
  picture_.reset();
  return found;
}

}  // namespace vellmora::index
