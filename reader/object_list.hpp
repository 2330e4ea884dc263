#pragma once

#include <string>

#include "base/services.hpp"
#include "reader/parse_iff.hpp"

namespace vellmora {

// The object list and selection logic that the main window and the
// command-line tool share.

// The captions of the list frame Label4 and the description frame Frame1 when
// the window opens and while they show no object. A load that lists objects
// replaces Label4's with the object count (kObjectCountCaption and a number),
// so the two never look alike.
inline constexpr const char* kObjectListCaption = "Number of Objects:";
inline constexpr const char* kDescriptionCaption = "Description:";
// The description frame's caption for a selected object: this, then the
// catalogue name.
inline constexpr const char* kDescriptionShownCaption = "Description: ";

// Appends one entry per object ("name  id") to List1 and links it to its
// catalogue-strings entry (the entry's item data) and its thumbnail
// (ThumbIndex), both found through the object's catalogue id; of several equal
// ids the last entry wins, and -1 means none.
void FillObjectList(ParseIFF& reader, Services& services);

// The list's click handler for entry s: reads the object's price, room and
// type and its catalogue text, and shows them with its thumbnail. When the
// object file can no longer be opened, shows the "Cannot open" message once
// and leaves the details empty.
void ShowObject(ParseIFF& reader, Services& services, int s);

// Empties the details area: price, room, type, description and picture, and
// puts the description frame's caption back to kDescriptionCaption.
void ClearDetails(Services& services);

// The open command from the chosen path on: stores it in iffname, loads the
// file, rebuilds the image list and the object list, and selects the first
// entry (which runs the click handler). Label4 is put back to its opening
// caption first, so that it shows the object count only when the load wrote
// one, never the count of an earlier file. When the file lists no objects or
// is rejected, the details area is cleared. Returns whether an entry was
// selected.
bool OpenObjectFile(ParseIFF& reader, Services& services, const std::string& path);

}  // namespace vellmora
