#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/image_list.hpp"
#include "base/picture_loader.hpp"
#include "base/services.hpp"

namespace vellmora {

// The service layer without a window: the list, captions and image list are
// kept in memory and message boxes are collected instead of shown. Used by the
// command-line tool, and as the base of the tests' recording fake.
class HeadlessServices : public Services {
 public:
  struct Message {
    std::string title;  // the title as shown: the application title when none was given
    std::string text;
  };
  struct ListEntry {
    std::string text;
    int32_t item_data = 0;
  };

  explicit HeadlessServices(PictureLoader& loader);

  void MessageBox(const std::string& text, const std::string& title = {}) override;

  void ListClear() override;
  void ListAddItem(const std::string& text) override;
  void ListSetItemData(int index, int32_t value) override;
  int32_t ListItemData(int index) const override;
  int ListCount() const override;
  int ListIndex() const;  // the selected entry, or -1
  void ListSelect(int index) override;

  void ShowObjectCount(const std::string& caption) override;
  std::string ObjectCountShown() const override { return object_count_; }
  void ShowDetails(const Details& details) override;
  Details DetailsShown() const override { return details_; }

  void ImageListClear() override;
  void ImageListAdd(Picture picture) override;
  int ImageListCount() const override;
  const Picture& ImageListItem(int n) const override;
  // The image list's pictures, handed over without a copy; the list is
  // left empty.
  std::vector<Picture> TakeImageList() { return images_.Take(); }

  void SetPicture1(int n) override { picture1_ = n; }
  int Picture1() const { return picture1_; }

  Picture LoadPicture(const std::string& path) override;
  Picture LoadPictureFromMemory(std::span<const uint8_t> bytes) override;

  std::string ProgramFolder() const override;
  void SetProgramFolder(std::string folder) { program_folder_ = std::move(folder); }

  // Runs after the selection changed, like the list's click handler.
  std::function<void(int)> on_select;

  const std::vector<Message>& messages() const { return messages_; }
  const std::vector<ListEntry>& list() const { return list_; }

 private:
  PictureLoader& loader_;
  std::vector<Message> messages_;
  std::vector<ListEntry> list_;
  int selected_ = -1;
  std::string object_count_;
  Details details_;
  ImageList images_;
  int picture1_ = -1;
  std::string program_folder_;
};

}  // namespace vellmora
