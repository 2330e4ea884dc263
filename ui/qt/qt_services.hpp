#pragma once

#include <string>
#include <vector>

#include "base/image_list.hpp"
#include "base/picture_loader.hpp"
#include "base/services.hpp"

class QLabel;
class QListWidget;
class QWidget;

namespace vellmora {

class Dialogs;

// The service layer over the main window's Qt controls, found by their object
// names: the list List1 (item data kept under Qt::UserRole), frames
// (QGroupBox), labels and text boxes, the picture boxes Picture1 and Picture2,
// the image list ImageList1 (kept here, as it has no visible part), and the
// message box through the window's dialogs.
class QtServices final : public Services {
 public:
  QtServices(QWidget& form, Dialogs& dialogs, PictureLoader& loader);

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

 private:
  QListWidget* List1() const;
  QLabel* PictureBox(const char* name) const;

  QWidget& form_;
  Dialogs& dialogs_;
  PictureLoader& loader_;
  ImageList images_;
  std::string program_folder_;
};

}  // namespace vellmora
