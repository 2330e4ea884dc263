#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "base/image_list.hpp"
#include "base/picture_loader.hpp"
#include "base/services.hpp"

namespace vellmora::win32 {

class Dialogs;
class Form;

// The service layer over the main window's Win32 controls, found by the ids
// of their names: the list box List1 (the catalogue index as each entry's
// item data), the frames, labels and read-only text boxes, the picture boxes
// Picture1 and Picture2, the image list ImageList1 (kept here, as it has no
// visible part), and the message box through the window's dialogs.
class Win32Services final : public Services {
 public:
  Win32Services(Form& form, Dialogs& dialogs, PictureLoader& loader);

  void MessageBox(const std::string& text, const std::string& title = {}) override;

  void ListClear() override;
  void ListAddItem(const std::string& text) override;
  void ListSetItemData(int index, int32_t value) override;
  int32_t ListItemData(int index) const override;
  int ListCount() const override;
  int ListIndex() const;  // the selected entry, or -1
  void ListSelect(int index) override;

  void ShowObjectCount(const std::string& caption) override;
  std::string ObjectCountShown() const override;
  void ShowDetails(const Details& details) override;
  Details DetailsShown() const override;

  // Caption of a frame or label, or text of a text box, by control name.
  void SetCaption(std::string_view control, const std::string& text);
  std::string Caption(std::string_view control) const;

  void ImageListClear() override;
  void ImageListAdd(Picture picture) override;
  int ImageListCount() const override;
  const Picture& ImageListItem(int n) const override;

  void SetPicture1(int n) override;

  Picture LoadPicture(const std::string& path) override;
  Picture LoadPictureFromMemory(std::span<const uint8_t> bytes) override;

  std::string ProgramFolder() const override { return program_folder_; }
  // Where the temporary bitmap files go; the executable's folder by default.
  void SetProgramFolder(std::string folder) { program_folder_ = std::move(folder); }

  // The list's selection notification (LBN_SELCHANGE): runs the click
  // handler when the selected entry has changed since it last ran.
  void SelectionNotified();
  std::function<void(int)> on_select;

 private:
  HWND List1() const;

  Form& form_;
  Dialogs& dialogs_;
  PictureLoader& loader_;
  ImageList images_;
  std::string program_folder_;
  int handled_row_ = -1;  // the entry the click handler ran for last
};

}  // namespace vellmora::win32
