/*
 * Opens one file in a fixed order: its bytes are given to the reader if they could be read whole,
 * the selection handler is installed, and only then does the open command run.
 */
#include "cli/opened_file.hpp"

#include "base/limits.hpp"
#include "base/whole_file.hpp"
#include "cli/picture_source.hpp"
#include "reader/object_list.hpp"

namespace vellmora::cli {

OpenedFile::OpenedFile(const std::string& path)
    : services_(ToolPictureLoader()), reader_(services_, ParseIFF::ThumbnailRoute::kMemory) {
  std::string error;
  if (ReadWholeFile(path, kMaxWholeReadBytes, contents_, error)) {
    reader_.UseContents(path, contents_);
  }
  services_.on_select = [this](int s) { ShowObject(reader_, services_, s); };
  OpenObjectFile(reader_, services_, path);
}

}  // namespace vellmora::cli
