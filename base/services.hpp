#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/picture.hpp"

namespace vellmora {

// The application title: the main window's caption and the title of every
// message box that names none of its own.
inline constexpr std::string_view kAppTitle = "Vellmora Viewer";

// What the details area shows, one text per control: the price, room and
// type boxes, the description frame's caption and the description label.
struct Details {
  std::string price;
  std::string room;
  std::string type;
  std::string caption;
  std::string description;

  bool operator==(const Details&) const = default;
};

// The one layer through which the reading routines and the shared selection
// logic reach the window toolkit, the object list, the image list and the
// picture loader: one function for each thing a window shows, no control
// found by its name. The Qt windows, the command-line tool and the tests each
// provide their own implementation.
class Services {
 public:
  virtual ~Services() = default;

  // Modal message box with an OK button and no icon. An empty title means the
  // application title. Returns when the user has closed it.
  virtual void MessageBox(const std::string& text, const std::string& title = {}) = 0;

  // The object list List1. Entries keep the order in which they are added.
  virtual void ListClear() = 0;  // no entries, nothing selected, no click event
  virtual void ListAddItem(const std::string& text) = 0;
  virtual void ListSetItemData(int index, int32_t value) = 0;
  virtual int32_t ListItemData(int index) const = 0;
  virtual int ListCount() const = 0;
  // Selects an entry; runs the list's click handler when the selection changes.
  virtual void ListSelect(int index) = 0;

  // The caption of the object list's frame: the object count once a load has
  // written it, else the opening caption.
  virtual void ShowObjectCount(const std::string& caption) = 0;
  virtual std::string ObjectCountShown() const = 0;

  // The details area: what it shows for the selected object, or its empty
  // state.
  virtual void ShowDetails(const Details& details) = 0;
  virtual Details DetailsShown() const = 0;

  // The image list ImageList1: items numbered from 1 in the order appended.
  virtual void ImageListClear() = 0;
  virtual void ImageListAdd(Picture picture) = 0;
  virtual int ImageListCount() const = 0;
  virtual const Picture& ImageListItem(int n) const = 0;

  // Shows a picture in Picture1, which resizes itself to it: item n (from 1)
  // of the image list, or for n = 0 the no-thumbnail picture held by Picture2.
  // n = -1 empties Picture1.
  virtual void SetPicture1(int n) = 0;

  // Picture loading: a null picture when the data does not load.
  virtual Picture LoadPicture(const std::string& path) = 0;
  virtual Picture LoadPictureFromMemory(std::span<const uint8_t> bytes) = 0;

  // The folder that holds the program's executable, without a trailing separator.
  virtual std::string ProgramFolder() const = 0;
};

}  // namespace vellmora
