#pragma once

// The program's one way to SQLite: a connection, a prepared statement and a
// transaction, each owning its handle, over SQLite's C interface. A call
// that SQLite refuses throws SqliteError with SQLite's message and code;
// the handles stay reachable for what only the C interface offers (FTS5's
// interface, functions, the progress handler).

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vellmora::index {

// What SQLite said when it refused a call: its message, and its result code
// (-1 when the refusal is the program's own, not SQLite's).
class SqliteError : public std::runtime_error {
 public:
  explicit SqliteError(const std::string& message, int code = -1)
      : std::runtime_error(message), code_(code) {}
  // The connection's last error, with the code `code` gave.
  SqliteError(sqlite3* handle, int code)
      : std::runtime_error(sqlite3_errmsg(handle)), code_(code) {}
  // The connection's last error and its code.
  explicit SqliteError(sqlite3* handle) : SqliteError(handle, sqlite3_errcode(handle)) {}

  int code() const { return code_; }

 private:
  int code_;
};

class Database {
 public:
  // Opens the database at `path` with sqlite3_open_v2's `flags`; a
  // statement that finds it locked waits up to `busy_ms` for it.
  explicit Database(const std::string& path, int flags = SQLITE_OPEN_READONLY, int busy_ms = 0);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs `sql`, one statement or several, reading no rows.
  void Exec(const std::string& sql);
  // The first column of the first row of `sql`; throws when it has no row.
  int64_t QueryInt(const std::string& sql);
  std::string QueryText(const std::string& sql);
  // Whether the database has a table of that name.
  bool HasTable(const std::string& name);
  int64_t LastInsertRowid() const { return sqlite3_last_insert_rowid(handle_); }
  // The rows that the last statement inserted, changed or deleted.
  int64_t Changes() const { return sqlite3_changes64(handle_); }

  sqlite3* handle() const { return handle_; }

 private:
  sqlite3* handle_ = nullptr;
};

// How a text or blob bound is held: copied, so that it may go before the
// step, or used where it lies, which saves a copy and an allocation for each
// value of a large insert. Bytes bound in place stay unchanged until the
// statement has stepped, and the parameter is bound again before any later
// step.
enum class Bytes { kCopied, kInPlace };

// A prepared statement. Parameters are numbered from 1, result columns
// from 0.
class Statement {
 public:
  Statement(Database& db, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void Bind(int at, int64_t value);
  void Bind(int at, std::string_view text, Bytes held = Bytes::kCopied);
  void BindBlob(int at, std::span<const uint8_t> bytes, Bytes held = Bytes::kCopied);
  void BindNull(int at);
  // A pointer that SQL text cannot make, for the functions that take one
  // of `type` (FTS5's interface, a function's own object); kept as it is.
  void BindPointer(int at, void* pointer, const char* type);
  // Every parameter NULL again.
  void ClearBindings();

  // Steps to the next row: true on a row, false when there are no more.
  bool Step();
  // Runs a statement that gives no rows; throws when it gives one.
  void Run();
  // Makes the statement ready to run again, with its bindings kept. Never
  // throws: the error of a step that failed was thrown by that step.
  void Reset();

  // The columns of the row Step stopped at; reading one when there is no row,
  // or one past the last, throws.
  int64_t Int(int column) const;
  // The bytes as stored (a NULL gives none).
  std::string Text(int column) const;
  std::span<const uint8_t> Blob(int column) const;
  bool IsNull(int column) const;
  bool IsInteger(int column) const;

  sqlite3_stmt* handle() const { return statement_; }

 private:
  void CheckColumn(int column) const;
  void Check(int result) const;

  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
  int columns_ = 0;
  bool has_row_ = false;
};

// A transaction from construction (BEGIN) until Commit; one not committed
// is rolled back when it goes.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit();

 private:
  Database& db_;
  bool committed_ = false;
};

}  // namespace vellmora::index
