/*
 * Carries out service calls on the controls of one form, looking each control up by object name at
 * every call instead of keeping pointers. A missing control therefore turns a write into no action
 * and a read into an empty, zero or -1 answer. The object count is kept nowhere but in its
 * control, as text written by SetCaption and read back by Caption. Pictures wait in the image list
 * until SetPicture1 shows one. Form, dialogs and loader are held by reference, so they must
 * outlive this object.
 */
#include "ui/qt/qt_services.hpp"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>

#include "base/program_folder.hpp"
#include "ui/common/shown_texts.hpp"
#include "ui/qt/dialogs.hpp"
#include "ui/qt/picture_image.hpp"

namespace vellmora {

namespace {

QString ObjectName(std::string_view control) {
  return QString::fromUtf8(control.data(), static_cast<qsizetype>(control.size()));
}

// A group box title treats '&' as a shortcut marker; a caption shows it as is.
QString EscapeMnemonic(QString text) {
  return text.replace('&', "&&");
}
// Undoes EscapeMnemonic, so a caption reads back as it was set: "A&B" is stored as "A&&B" and
// returns as "A&B".
QString UnescapeMnemonic(QString text) {
  return text.replace("&&", "&");
}

}  // namespace

QtServices::QtServices(QWidget& form, Dialogs& dialogs, PictureLoader& loader)
    : form_(form), dialogs_(dialogs), loader_(loader), program_folder_(ExecutableFolder()) {}

void QtServices::MessageBox(const std::string& text, const std::string& title) {
  dialogs_.ShowMessage(&form_, title.empty() ? std::string(kAppTitle) : title, text);
}

QListWidget* QtServices::List1() const {
  return form_.findChild<QListWidget*>("List1");
}

QLabel* QtServices::PictureBox(const char* name) const {
  return form_.findChild<QLabel*>(name);
}

void QtServices::ListClear() {
  // Clearing moves the current row to -1; the window's handler ignores that.
  if (QListWidget* list = List1()) list->clear();
}

void QtServices::ListAddItem(const std::string& text) {
  if (QListWidget* list = List1()) list->addItem(QString::fromStdString(text));
}

void QtServices::ListSetItemData(int index, int32_t value) {
  QListWidget* list = List1();
  // The value belongs to the entry itself, so the entry must be added before its data is set; an
  // index outside the list is ignored.
  if (list && index >= 0 && index < list->count()) list->item(index)->setData(Qt::UserRole, value);
}

int32_t QtServices::ListItemData(int index) const {
  QListWidget* list = List1();
  if (!list || index < 0 || index >= list->count()) return 0;
  return list->item(index)->data(Qt::UserRole).toInt();
}

int QtServices::ListCount() const {
  QListWidget* list = List1();
  return list ? list->count() : 0;
}

int QtServices::ListIndex() const {
  QListWidget* list = List1();
  return list ? list->currentRow() : -1;
}

void QtServices::ListSelect(int index) {
  QListWidget* list = List1();
  // -1 is let through because setCurrentRow(-1) removes the selection; with 3 entries the accepted
  // range is -1 to 2.
  if (!list || index < -1 || index >= list->count()) return;
  // Emits currentRowChanged, which runs the click handler, only on a change.
  list->setCurrentRow(index);
}

void QtServices::ShowObjectCount(const std::string& caption) {
  SetCaption(kObjectCountControl, caption);
}

std::string QtServices::ObjectCountShown() const {
  return Caption(kObjectCountControl);
}

void QtServices::ShowDetails(const Details& details) {
  ShowDetailsIn(*this, details);
}

Details QtServices::DetailsShown() const {
  return DetailsIn(*this);
}

void QtServices::SetCaption(std::string_view control, const std::string& text) {
  // The kind of widget found decides how the text is stored. An unknown name gives null, which
  // fails all three casts, so nothing is written.
  QWidget* widget = form_.findChild<QWidget*>(ObjectName(control));
  if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
    frame->setTitle(EscapeMnemonic(QString::fromStdString(text)));
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(DisplayText(text));
  } else if (auto* box = qobject_cast<QLineEdit*>(widget)) {
    box->setText(QString::fromStdString(text));
    box->setCursorPosition(0);  // show the start of a long text
  }
}

std::string QtServices::Caption(std::string_view control) const {
  QWidget* widget = form_.findChild<QWidget*>(ObjectName(control));
  if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
    return UnescapeMnemonic(frame->title()).toStdString();
  }
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
  if (auto* box = qobject_cast<QLineEdit*>(widget)) return box->text().toStdString();
  return {};
}

void QtServices::ImageListClear() {
  images_.Clear();
}

void QtServices::ImageListAdd(Picture picture) {
  images_.Add(std::move(picture));
}

int QtServices::ImageListCount() const {
  return images_.Count();
}

const Picture& QtServices::ImageListItem(int n) const {
  return images_.Item(n);
}

void QtServices::SetPicture1(int n) {
  QLabel* picture1 = PictureBox("Picture1");
  if (!picture1) return;
  QPixmap pixmap;
  // Numbers from 1 up name an image list entry, 0 takes the picture held by Picture2, and a
  // negative number leaves the pixmap null, which empties the box.
  if (n >= 1) {
    pixmap = QPixmap::fromImage(ToImage(ImageListItem(n)));
  } else if (n == 0) {
    if (QLabel* picture2 = PictureBox("Picture2")) pixmap = picture2->pixmap();
  }
  if (pixmap.isNull()) {
    // The return skips the resize, so an emptied box keeps the size of the last picture.
    picture1->clear();
    return;
  }
  picture1->setPixmap(pixmap);
  // The picture box takes the picture's size; its top left corner stays.
  picture1->resize(pixmap.size());
}

Picture QtServices::LoadPicture(const std::string& path) {
  return loader_.FromFile(path);
}

Picture QtServices::LoadPictureFromMemory(std::span<const uint8_t> bytes) {
  return loader_.FromMemory(bytes);
}

}  // namespace vellmora
