# SQLite as the target SQLite::SQLite3. Linux builds link Debian's
# libsqlite3; the Windows cross build compiles SQLite in from the
# amalgamation that `scripts/install-deps --test` unpacks into
# third_party/sqlite/, with the options of Debian's build that the index
# relies on, so that both builds write and read the same index.
if(NOT WIN32)
  find_package(SQLite3 REQUIRED)
  return()
endif()

set(VELLMORA_SQLITE_SOURCE "${PROJECT_SOURCE_DIR}/third_party/sqlite"
    CACHE PATH "The folder of SQLite's amalgamation (sqlite3.c, sqlite3.h)")
if(NOT EXISTS "${VELLMORA_SQLITE_SOURCE}/sqlite3.c")
  message(FATAL_ERROR "No SQLite amalgamation in ${VELLMORA_SQLITE_SOURCE}: "
                      "scripts/install-deps --test unpacks it there")
endif()
enable_language(C)
add_library(vellmora_sqlite3 STATIC "${VELLMORA_SQLITE_SOURCE}/sqlite3.c")
target_include_directories(vellmora_sqlite3 SYSTEM PUBLIC "${VELLMORA_SQLITE_SOURCE}")
target_compile_definitions(vellmora_sqlite3 PRIVATE
  # the words' table
  SQLITE_ENABLE_FTS5
  # connections used from several threads, each by one at a time (opened
  # with SQLITE_OPEN_NOMUTEX), as Debian's build allows
  SQLITE_THREADSAFE=1
  # freed pages overwritten with zeros, as in Debian's build: a file taken
  # out of the index leaves none of its texts in the database file
  SQLITE_SECURE_DELETE
  # the URI of an index read as it is (immutable=1), and the rest of
  # Debian's options that change what a statement does
  SQLITE_USE_URI=1
  SQLITE_LIKE_DOESNT_MATCH_BLOBS
  SQLITE_MAX_VARIABLE_NUMBER=250000
  # nothing the program runs loads code from a file
  SQLITE_OMIT_LOAD_EXTENSION)
add_library(SQLite::SQLite3 ALIAS vellmora_sqlite3)
