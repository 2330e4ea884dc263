#include "base/whole_file.hpp"

#include "base/file_reader.hpp"

namespace vellmora {

namespace {

// Both forms of the name open the file the same way (FileReader::Open).
template <class Path>
bool ReadWhole(const Path& path, int64_t max_bytes, std::vector<uint8_t>& bytes,
               std::string& error) {
  bytes.clear();
  FileReader file;
  if (!file.Open(path, error)) return false;
  if (file.Size() > max_bytes) {
    error = "File too large";
    return false;
  }
  bytes = file.Bytes(0, file.Size());
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, int64_t max_bytes, std::vector<uint8_t>& bytes,
                   std::string& error) {
  return ReadWhole(path, max_bytes, bytes, error);
}

#ifdef _WIN32
bool ReadWholeFile(const std::wstring& path, int64_t max_bytes, std::vector<uint8_t>& bytes,
                   std::string& error) {
  return ReadWhole(path, max_bytes, bytes, error);
}
#endif

}  // namespace vellmora
