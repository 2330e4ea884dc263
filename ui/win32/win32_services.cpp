/*
 * Carries out the service calls on the controls of a Form, looking each control up when it is
 * needed rather than keeping its handle. What it keeps itself is the image list, the program
 * folder and the row last handled. Selections made by the user and by the program meet in
 * SelectionNotified, which decides whether on_select runs. Text crosses to and from the controls
 * through Wide and Utf8.
 */
#include "ui/win32/win32_services.hpp"

#include "base/program_folder.hpp"
#include "pictures/gdi_bitmaps.hpp"
#include "ui/common/shown_texts.hpp"
#include "ui/win32/control_ids.hpp"
#include "ui/win32/dialogs.hpp"
#include "ui/win32/form.hpp"
#include "ui/win32/wide_text.hpp"

namespace vellmora::win32 {

namespace {

// A frame's caption treats '&' as a shortcut marker; a caption shows it as is.
std::string EscapeMnemonic(const std::string& text) {
  // Doubles each ampersand, so "A & B" is stored as "A && B" and drawn with a single one.
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

// Reverses EscapeMnemonic: a pair yields one ampersand and skips the second, so "&&&&" gives "&&".
// A single ampersand is kept.
std::string UnescapeMnemonic(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') ++i;
  }
  return out;
}

// Push buttons and check boxes share the BUTTON class with frames, so the type bits of the style
// have to be checked as well.
bool IsFrame(HWND control) {
  wchar_t cls[16] = {};
  GetClassNameW(control, cls, 16);
  return lstrcmpiW(cls, L"BUTTON") == 0 &&
         (GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

std::wstring WindowText(HWND control) {
  const int n = GetWindowTextLengthW(control);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  const int got = GetWindowTextW(control, text.data(), n + 1);
  // The reported length may be larger than the real text, so the string is cut to what was copied,
  // which also drops the terminating null.
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

}  // namespace

Win32Services::Win32Services(Form& form, Dialogs& dialogs, PictureLoader& loader)
    : form_(form), dialogs_(dialogs), loader_(loader), program_folder_(ExecutableFolder()) {}

void Win32Services::MessageBox(const std::string& text, const std::string& title) {
  dialogs_.ShowMessage(form_.hwnd(), title.empty() ? std::string(kAppTitle) : title, text);
}

HWND Win32Services::List1() const {
  return form_.ControlById(frm_main::List1);
}

void Win32Services::ListClear() {
  SendMessageW(List1(), LB_RESETCONTENT, 0, 0);
  // Forgets the handled row, so that selecting the same row number in a refilled list runs the
  // handler again.
  handled_row_ = -1;
}

void Win32Services::ListAddItem(const std::string& text) {
  SendMessageW(List1(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

void Win32Services::ListSetItemData(int index, int32_t value) {
  if (index < 0 || index >= ListCount()) return;
  SendMessageW(List1(), LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(value));
}

int32_t Win32Services::ListItemData(int index) const {
  // An index out of range gives 0, which cannot be told from a stored 0.
  if (index < 0 || index >= ListCount()) return 0;
  return static_cast<int32_t>(SendMessageW(List1(), LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

int Win32Services::ListCount() const {
  // The list box reports an error as a negative number, which counts as an empty list here.
  const LRESULT n = SendMessageW(List1(), LB_GETCOUNT, 0, 0);
  return n < 0 ? 0 : static_cast<int>(n);
}

int Win32Services::ListIndex() const {
  const LRESULT n = SendMessageW(List1(), LB_GETCURSEL, 0, 0);
  return n < 0 ? -1 : static_cast<int>(n);
}

// Accepts -1, which clears the selection; other indexes outside the list are ignored.
void Win32Services::ListSelect(int index) {
  if (index < -1 || index >= ListCount()) return;
  // Selecting from the program raises no notification; the handler runs as
  // if the user had selected the entry.
  SendMessageW(List1(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SelectionNotified();
}

// Clicking row 2 twice runs the handler once. Going from row 2 to no selection records -1 without
// calling the handler, so row 2 runs it again afterwards.
void Win32Services::SelectionNotified() {
  const int row = ListIndex();
  if (row == handled_row_) return;
  // Recorded before the call, so that a notification for the same row raised inside the handler
  // returns at once.
  handled_row_ = row;
  if (row >= 0 && on_select) on_select(row);
}

void Win32Services::ShowObjectCount(const std::string& caption) {
  SetCaption(kObjectCountControl, caption);
}

std::string Win32Services::ObjectCountShown() const {
  return Caption(kObjectCountControl);
}

void Win32Services::ShowDetails(const Details& details) {
  ShowDetailsIn(*this, details);
}

Details Win32Services::DetailsShown() const {
  return DetailsIn(*this);
}

// Escapes the text for frames only, and Caption undoes it, so a caller reads back the ampersands
// it wrote. An unknown control name is ignored here and reads as empty there.
void Win32Services::SetCaption(std::string_view control, const std::string& text) {
  HWND window = form_.Control(control);
  if (!window) return;
  SetWindowTextW(window, Wide(IsFrame(window) ? EscapeMnemonic(text) : text).c_str());
}

std::string Win32Services::Caption(std::string_view control) const {
  HWND window = form_.Control(control);
  if (!window) return {};
  const std::string text = Utf8(WindowText(window));
  return IsFrame(window) ? UnescapeMnemonic(text) : text;
}

void Win32Services::ImageListClear() {
  images_.Clear();
}

void Win32Services::ImageListAdd(Picture picture) {
  images_.Add(std::move(picture));
}

int Win32Services::ImageListCount() const {
  return images_.Count();
}

const Picture& Win32Services::ImageListItem(int n) const {
  return images_.Item(n);
}

// From 1 up, n picks an entry of the image list; 0 shows the picture held by Picture2, and a
// negative number empties the box.
void Win32Services::SetPicture1(int n) {
  HWND picture1 = form_.ControlById(frm_main::Picture1);
  HBITMAP bitmap = nullptr;
  if (n >= 1) {
    bitmap = BitmapFromPicture(ImageListItem(n));
  } else if (n == 0) {
    HWND picture2 = form_.ControlById(frm_main::Picture2);
    auto* held = reinterpret_cast<HBITMAP>(SendMessageW(picture2, STM_GETIMAGE, IMAGE_BITMAP, 0));
    // Picture2 still owns the handle it returned, and Picture1 will delete whatever it is given,
    // so it gets a copy.
    if (held)
      bitmap = static_cast<HBITMAP>(CopyImage(held, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  }
  SendMessageW(picture1, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

Picture Win32Services::LoadPicture(const std::string& path) {
  return loader_.FromFile(path);
}

Picture Win32Services::LoadPictureFromMemory(std::span<const uint8_t> bytes) {
  return loader_.FromMemory(bytes);
}

}  // namespace vellmora::win32
