/*
 * Keeps in plain members what a window would show, so that callers can read it back. Messages pile
 * up in order, the list holds its entries and one selected index, and pictures come from the
 * loader passed in, which is held by reference and must outlive this object.
 */
#include "ui/headless/headless_services.hpp"

#include "base/program_folder.hpp"

namespace vellmora {

HeadlessServices::HeadlessServices(PictureLoader& loader)
    : loader_(loader), program_folder_(ExecutableFolder()) {}

void HeadlessServices::MessageBox(const std::string& text, const std::string& title) {
  messages_.push_back({title.empty() ? std::string(kAppTitle) : title, text});
}

// Resets the selection without running on_select; selecting entry 0 of a refilled list then counts
// as a change.
void HeadlessServices::ListClear() {
  list_.clear();
  selected_ = -1;
}

void HeadlessServices::ListAddItem(const std::string& text) {
  list_.push_back({text, 0});
}

void HeadlessServices::ListSetItemData(int index, int32_t value) {
  if (index >= 0 && index < ListCount()) list_[index].item_data = value;
}

int32_t HeadlessServices::ListItemData(int index) const {
  return index >= 0 && index < ListCount() ? list_[index].item_data : 0;
}

int HeadlessServices::ListCount() const {
  return static_cast<int>(list_.size());
}

int HeadlessServices::ListIndex() const {
  return selected_;
}

void HeadlessServices::ListSelect(int index) {
  // Selecting the current entry again does nothing, so the handler runs on changes only; -1
  // deselects.
  if (index < -1 || index >= ListCount() || index == selected_) return;
  selected_ = index;
  // selected_ is already set, so a handler calling ListIndex() gets the new entry; deselecting
  // runs no handler.
  if (index >= 0 && on_select) on_select(index);
}

void HeadlessServices::ShowObjectCount(const std::string& caption) {
  object_count_ = caption;
}

void HeadlessServices::ShowDetails(const Details& details) {
  details_ = details;
}

void HeadlessServices::ImageListClear() {
  images_.Clear();
}

void HeadlessServices::ImageListAdd(Picture picture) {
  images_.Add(std::move(picture));
}

int HeadlessServices::ImageListCount() const {
  return images_.Count();
}

const Picture& HeadlessServices::ImageListItem(int n) const {
  return images_.Item(n);
}

Picture HeadlessServices::LoadPicture(const std::string& path) {
  return loader_.FromFile(path);
}

Picture HeadlessServices::LoadPictureFromMemory(std::span<const uint8_t> bytes) {
  return loader_.FromMemory(bytes);
}

std::string HeadlessServices::ProgramFolder() const {
  return program_folder_;
}

}  // namespace vellmora
