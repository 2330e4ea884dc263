/*
 * Turns the arguments of a search into one FTS5 query string. SearchWords splits them into words,
 * QueryWords looks up the index words that begin with each, and FtsQuery joins the outcome into
 * query text. An empty string passes through these steps as the mark of a piece that held nothing
 * to match.
 */
#include "index/query_words.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "index/index_words.hpp"
#include "index/word_splitter.hpp"

namespace vellmora::index {

std::vector<std::string> SearchWords(Database& db, const std::vector<std::string>& args) {
  std::vector<std::string> words;
  if (args.empty()) return words;
  WordSplitter splitter(db);
  for (const std::string& arg : args) {
    size_t at = 0;
    while (at < arg.size()) {
      const size_t start = arg.find_first_not_of(" \t\r\n\f\v", at);
      if (start == std::string::npos) break;
      size_t end = arg.find_first_of(" \t\r\n\f\v", start);
      if (end == std::string::npos) end = arg.size();
      std::vector<std::string> split =
          splitter.Split(std::string_view(arg).substr(start, end - start));
      // Keeps a trace of such a piece: "oak --" gives oak and an empty word, and "--" alone gives
      // one empty word, which FtsQuery can tell from a search without words.
      if (split.empty()) split.emplace_back();
      words.insert(words.end(), split.begin(), split.end());
      at = end;
    }
  }
  return words;
}

std::vector<QueryWord> QueryWords(Database& db, const std::vector<std::string>& words) {
  std::vector<QueryWord> out;
  for (const std::string& word : words) {
    QueryWord query_word{word, {}, 0};
    // A word whose index_words stay empty, whether it is skipped here or the look-up gives
    // nothing, is matched by FtsQuery as a prefix.
    if (!word.empty() && !OneLetter(word)) {
      std::optional<IndexWords> found = IndexWordsBeginning(db, word, kMostIndexWords);
      if (found) {
        query_word.index_words = std::move(found->words);
        query_word.holders = found->holders;
      }
    }
    out.push_back(std::move(query_word));
  }
  return out;
}

std::string FtsQuery(const std::vector<QueryWord>& words) {
  const auto quoted = [](const std::string& word) {
    std::string out = "\"";
    for (const char c : word) {
      if (c == '"') out += '"';
      out += c;
    }
    return out + '"';
  };
  // Joined by AND: FTS5 takes no group in parentheses beside another word
  // without it.
  std::string query;
  for (const QueryWord& word : words) {
    // The empty word matches nothing alone and is passed over beside
    // others, as a piece of no letters or digits was before it was split.
    if (word.word.empty()) continue;
    if (!query.empty()) query += " AND ";
    if (word.index_words.empty()) {
      query += quoted(word.word) + '*';
    } else if (word.index_words.size() == 1) {
      query += quoted(word.index_words[0]);
    } else {
      // AND binds tighter than OR in FTS5, so the group holds one word's alternatives together:
      // ("oak" OR "oaken") AND "chair"*.
      query += '(';
      for (size_t k = 0; k < word.index_words.size(); ++k) {
        query += (k == 0 ? "" : " OR ") + quoted(word.index_words[k]);
      }
      query += ')';
    }
  }
  if (query.empty() && !words.empty()) return "\"\"";
  return query;
}

// Counts the bytes that do not continue a UTF-8 character (10xxxxxx): é is C3 A9, of which only C3
// counts, so it is one letter.
bool OneLetter(const std::string& word) {
  return !word.empty() && std::count_if(word.begin(), word.end(), [](char c) {
                            return (static_cast<uint8_t>(c) & 0xC0) != 0x80;
                          }) == 1;
}

}  // namespace vellmora::index
