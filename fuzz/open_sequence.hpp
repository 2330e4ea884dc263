#pragma once

#include <string>
#include <vector>

#include "base/picture_loader.hpp"

namespace vellmora::hostile {

// Runs the open command on the object file at `path` the way the main window
// does (LoadIFF, LoadThumbnails with `loader`, FillObjectList, the first entry
// selected), then selects every other entry in turn, as a user clicking down
// the list would. The temporary thumbnails go to `program_folder`.
//
// Returns one line per promise that the run broke, empty when it kept them
// all: the object file unchanged, one image-list item per bitmap entry, one
// list entry per object, what each selection shows matching what was read,
// texts no longer than the reader keeps, the message box that goes with the
// outcome and no other, and no temporary file left behind.
std::vector<std::string> CheckOpenSequence(const std::string& path,
                                           const std::string& program_folder,
                                           PictureLoader& loader);

}  // namespace vellmora::hostile
