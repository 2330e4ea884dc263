#pragma once

#include <algorithm>
#include <string>

#include "base/code_page.hpp"
#include "base/file_reader.hpp"

namespace vellmora::scan {

// The offset of the first byte at or after `from` for which `stop` holds,
// where bytes outside the file read as 0. A scan that reaches the end of the
// file ends there: the result is then the offset of the end (or `from`, when
// it already lies past it).
// With `limit`, the scan also ends after `limit` bytes (for texts that are
// kept only up to a length).
template <class Pred>
int64_t To(FileReader& file, int64_t from, Pred stop, int64_t limit = INT64_MAX) {
  if (from < 0) {
    if (stop(uint8_t{0})) return from;
    from = 0;
  }
  if (from >= file.Size()) return from;
  const int64_t end = limit > INT64_MAX - from ? INT64_MAX : from + limit;
  return file.FindFirst(from, stop, end);
}

// Whether a scan result stopped at a real stop byte rather than the end of the file.
inline bool Found(FileReader& file, int64_t at) {
  return at < file.Size();
}

// The text of the bytes [begin, end), at most `limit` bytes of it, decoded.
inline std::string Text(FileReader& file, int64_t begin, int64_t end, int64_t limit) {
  if (end <= begin) return {};
  return FromSystemCodePage(file.Bytes(begin, std::min(end - begin, limit)));
}

}  // namespace vellmora::scan
