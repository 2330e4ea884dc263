/*
 * Reads a whole file into memory through FileReader, comparing its size with the caller's cap
 * before asking for the bytes.
 */
#include "base/whole_file.hpp"

#include "base/file_reader.hpp"

namespace vellmora {

namespace {

// Both forms of the name open the file the same way (FileReader::Open).
template <class Path>
OutcomeRecord ReadWhole(const Path& path, int64_t max_bytes, std::vector<uint8_t>& bytes) {
  // Cleared first, so that the early returns leave no old contents behind.
  bytes.clear();
  FileReader file;
  OutcomeRecord opened = file.Open(path);
  if (!opened.ok()) return opened;
  // A file of exactly max_bytes is accepted. The outcome takes its name from opened, as path may
  // be a wide string here.
  if (file.Size() > max_bytes) return {Outcome::kTooLarge, opened.path, "File too large"};
  bytes = file.Bytes(0, file.Size());
  return opened;
}

}  // namespace

OutcomeRecord ReadWholeFile(const std::string& path, int64_t max_bytes,
                            std::vector<uint8_t>& bytes) {
  return ReadWhole(path, max_bytes, bytes);
}

#ifdef _WIN32
OutcomeRecord ReadWholeFile(const std::wstring& path, int64_t max_bytes,
                            std::vector<uint8_t>& bytes) {
  return ReadWhole(path, max_bytes, bytes);
}
#endif

}  // namespace vellmora
