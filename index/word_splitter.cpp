/*
 * Runs an FTS5 tokenizer over a plain string, outside any table. The constructor finds the
 * tokenizer by name and creates one instance; Split hands it the text, and Collect, called back
 * for each token, appends to Split's vector. The destructor deletes the instance.
 */
#include "index/word_splitter.hpp"

#include <algorithm>
#include <limits>
#include <sstream>

#include "index/fts5.hpp"
#include "index/sqlite.hpp"

namespace vellmora::index {

namespace {

int Collect(void* words, int flags, const char* token, int size, int, int) {
  // A token at the place of the one before is another form of it.
  if ((flags & FTS5_TOKEN_COLOCATED) == 0) {
    static_cast<std::vector<std::string>*>(words)->emplace_back(token, static_cast<size_t>(size));
  }
  return SQLITE_OK;
}

}  // namespace

WordSplitter::WordSplitter(Database& db) {
  std::istringstream parts(kWordsTokenizer);
  std::string name;
  parts >> name;
  std::vector<std::string> args;
  for (std::string arg; parts >> arg;) args.push_back(arg);
  std::vector<const char*> argv;
  // The pointers are taken only once args is complete: growing it could move the strings and leave
  // them dangling.
  for (const std::string& arg : args) argv.push_back(arg.c_str());

  fts5_api* api = Fts5Api(db);
  void* context = nullptr;
  fts5_tokenizer methods{};
  if (api->xFindTokenizer(api, name.c_str(), &context, &methods) != SQLITE_OK ||
      methods.xCreate(context, argv.data(), static_cast<int>(argv.size()), &tokenizer_) !=
          SQLITE_OK) {
    throw SqliteError("the full-text search has no tokenizer " + std::string(kWordsTokenizer));
  }
  // Set only on success; after a throw above the destructor does not run, so it never calls an
  // unset delete_.
  delete_ = methods.xDelete;
  tokenize_ = methods.xTokenize;
}

WordSplitter::~WordSplitter() {
  delete_(tokenizer_);
}

std::vector<std::string> WordSplitter::Split(std::string_view text) {
  std::vector<std::string> words;
  // The tokenizer takes its length as an int, so a longer text is cut to what fits.
  const size_t size = std::min(text.size(), size_t{std::numeric_limits<int>::max()});
  const int done = tokenize_(tokenizer_, &words, FTS5_TOKENIZE_QUERY, text.data(),
                             static_cast<int>(size), Collect);
  if (done != SQLITE_OK) throw SqliteError("the search's words cannot be split", done);
  return words;
}

}  // namespace vellmora::index
