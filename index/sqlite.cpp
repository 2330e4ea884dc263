/*
 * Turns SQLite's C calls into objects that release their handles in their destructors and report a
 * refused call by throwing SqliteError. A statement is prepared on a connection, gets its
 * parameters through the Bind calls and is then stepped; its columns can be read only while the
 * last step stopped at a row. Transactions send their BEGIN, COMMIT and ROLLBACK through the
 * connection's Exec.
 */
#include "index/sqlite.hpp"

namespace vellmora::index {

Database::Database(const std::string& path, int flags, int busy_ms) {
  const int opened = sqlite3_open_v2(path.c_str(), &handle_, flags, nullptr);
  if (opened != SQLITE_OK) {
    // SQLite gives a handle (to say why) even when it cannot open.
    const SqliteError error =
        handle_ ? SqliteError(handle_, opened) : SqliteError(sqlite3_errstr(opened), opened);
    // The message is already copied into `error`, as SQLite's own text goes with the handle. The
    // destructor does not run when a constructor throws, so the handle is closed here.
    sqlite3_close(handle_);
    throw error;
  }
  if (busy_ms > 0) sqlite3_busy_timeout(handle_, busy_ms);
}

Database::~Database() {
  // A statement still open keeps the connection until it is finalized.
  sqlite3_close_v2(handle_);
}

// SQLite stops at the first statement that fails; outside a transaction, those before it have
// already taken effect.
void Database::Exec(const std::string& sql) {
  const int done = sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, nullptr);
  if (done != SQLITE_OK) throw SqliteError(handle_, done);
}

int64_t Database::QueryInt(const std::string& sql) {
  Statement query(*this, sql);
  // The result of Step can be ignored: with no row, Int throws by CheckColumn.
  query.Step();
  return query.Int(0);
}

std::string Database::QueryText(const std::string& sql) {
  Statement query(*this, sql);
  query.Step();
  return query.Text(0);
}

bool Database::HasTable(const std::string& name) {
  Statement query(*this, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
  query.Bind(1, name);
  query.Step();
  return query.Int(0) == 1;
}

Statement::Statement(Database& db, const std::string& sql) : db_(db.handle()) {
  Check(sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr));
  columns_ = sqlite3_column_count(statement_);
}

Statement::~Statement() {
  sqlite3_finalize(statement_);
}

void Statement::Check(int result) const {
  if (result != SQLITE_OK) throw SqliteError(db_, result);
}

// A statement that has stepped must be Reset before it is bound again, or SQLite refuses with
// SQLITE_MISUSE and Check throws.
void Statement::Bind(int at, int64_t value) {
  Check(sqlite3_bind_int64(statement_, at, value));
}

namespace {

sqlite3_destructor_type Keeping(Bytes held) {
  return held == Bytes::kInPlace ? SQLITE_STATIC : SQLITE_TRANSIENT;
}

}  // namespace

void Statement::Bind(int at, std::string_view text, Bytes held) {
  Check(
      sqlite3_bind_text(statement_, at, text.data(), static_cast<int>(text.size()), Keeping(held)));
}

void Statement::BindBlob(int at, std::span<const uint8_t> bytes, Bytes held) {
  Check(sqlite3_bind_blob(statement_, at, bytes.data(), static_cast<int>(bytes.size()),
                          Keeping(held)));
}

void Statement::BindNull(int at) {
  Check(sqlite3_bind_null(statement_, at));
}

void Statement::BindPointer(int at, void* pointer, const char* type) {
  // With no destructor given, SQLite never frees the object, so the caller keeps it alive while
  // the statement may use it.
  Check(sqlite3_bind_pointer(statement_, at, pointer, type, nullptr));
}

void Statement::ClearBindings() {
  Check(sqlite3_clear_bindings(statement_));
}

bool Statement::Step() {
  const int stepped = sqlite3_step(statement_);
  // Set before the throw below, so that after a failed step the column readers throw too.
  has_row_ = stepped == SQLITE_ROW;
  if (stepped != SQLITE_ROW && stepped != SQLITE_DONE) throw SqliteError(db_, stepped);
  return has_row_;
}

void Statement::Run() {
  if (Step()) throw SqliteError("a statement that gives no rows gave one");
}

void Statement::Reset() {
  has_row_ = false;
  sqlite3_reset(statement_);
}

// SQLite's column calls report no error for a bad column, so it is caught here: with two columns,
// 0 and 1 pass.
void Statement::CheckColumn(int column) const {
  if (!has_row_) throw SqliteError("no row to read a column of");
  if (column < 0 || column >= columns_) throw SqliteError("no such column");
}

int64_t Statement::Int(int column) const {
  CheckColumn(column);
  return sqlite3_column_int64(statement_, column);
}

std::string Statement::Text(int column) const {
  const std::span<const uint8_t> bytes = Blob(column);
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The span points into SQLite's memory and holds only until the next Step or Reset or the
// statement's end; Text gives a copy.
std::span<const uint8_t> Statement::Blob(int column) const {
  CheckColumn(column);
  // The bytes' address first, then their count, as SQLite asks.
  const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement_, column));
  return {bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column))};
}

// Ask for the type before reading the bytes: once SQLite has converted a value, its type is
// undefined.
bool Statement::IsNull(int column) const {
  CheckColumn(column);
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

bool Statement::IsInteger(int column) const {
  CheckColumn(column);
  return sqlite3_column_type(statement_, column) == SQLITE_INTEGER;
}

// Transactions do not nest: SQLite refuses a BEGIN inside another, and the constructor throws.
Transaction::Transaction(Database& db) : db_(db) {
  db_.Exec("BEGIN");
}

Transaction::~Transaction() {
  if (committed_) return;
  try {
    db_.Exec("ROLLBACK");
  } catch (const SqliteError&) {
    // A transaction that SQLite ended itself (a full disk) has nothing left.
  }
}

void Transaction::Commit() {
  db_.Exec("COMMIT");
  // Reached only when COMMIT succeeded; after one that threw, the destructor still rolls back.
  committed_ = true;
}

}  // namespace vellmora::index
