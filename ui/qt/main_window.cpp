#include "ui/qt/main_window.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>

#include "reader/object_list.hpp"
#include "reader/parse_iff.hpp"
#include "settings/startup_folder.hpp"
#include "ui/common/no_thumbnail.hpp"
#include "ui/qt/about_window.hpp"
#include "ui/qt/dialogs.hpp"
#include "ui/qt/picture_image.hpp"
#include "ui/qt/qt_services.hpp"
#include "ui/qt/twips.hpp"
#include "ui/qt/window_frame.hpp"
#include "ui/qt/zoom_window.hpp"

namespace vellmora {

namespace {

// The controls below are made with the name, caption and place that the
// main window's layout gives them.
QPushButton* AddButton(QWidget* parent, const ControlLayout& control) {
  auto* button = new QPushButton(LayoutText(control.caption), parent);
  button->setObjectName(LayoutText(control.name));
  button->setGeometry(PixelRect(control));
  return button;
}

QLabel* AddLabel(QWidget* parent, const ControlLayout& control) {
  auto* label = new QLabel(LayoutText(control.caption), parent);
  label->setObjectName(LayoutText(control.name));
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(PixelRect(control));
  return label;
}

// Frames carry their caption on the top border line, so that the controls
// placed in them from the frame's top edge on stay clear of it. Flat controls
// (the read-only text boxes and the picture boxes) have no border and take
// the menu colour as background, the picture boxes the window text colour as
// foreground.
QString FrameStyle() {
  const QString menu = QApplication::palette("QMenu").color(QPalette::Window).name();
  const QString text = QApplication::palette().color(QPalette::WindowText).name();
  return QString(
             "QGroupBox { border: 1px solid palette(mid); margin-top: 0.5em; }"
             "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"
             "QLineEdit, QLabel[flat=\"true\"] { border: none; background-color: %1; }"
             "QLabel[flat=\"true\"] { color: %2; }")
      .arg(menu, text);
}

QGroupBox* AddFrame(QWidget* parent, const ControlLayout& control) {
  auto* frame = new QGroupBox(LayoutText(control.caption), parent);
  frame->setObjectName(LayoutText(control.name));
  frame->setStyleSheet(FrameStyle());
  frame->setGeometry(PixelRect(control));
  return frame;
}

// A flat, read-only text box: its text can be selected and copied, not changed.
void AddTextBox(QWidget* parent, const ControlLayout& control) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(LayoutText(control.name));
  box->setGeometry(PixelRect(control));
  box->setFrame(false);
  box->setReadOnly(true);
}

QLabel* AddPictureBox(QWidget* parent, const QString& name, QRect where) {
  auto* picture = new QLabel(parent);
  picture->setObjectName(name);
  picture->setProperty("flat", true);
  picture->setGeometry(where);
  picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return picture;
}

// The path as the reading routines open it (the platform's file-name bytes).
std::string NativePath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

}  // namespace

MainWindow::MainWindow(Dialogs& dialogs, PictureLoader& loader) : dialogs_(dialogs) {
  setObjectName(LayoutText(kFrmMainLayout.name));
  SetUpFixedWindow(*this, ClientSize(kFrmMainLayout), LayoutText(kFrmMainLayout.caption));
  setAcceptDrops(true);
  BuildControls();
  services_ = std::make_unique<QtServices>(*this, dialogs, loader);
  reader_ = std::make_unique<ParseIFF>(*services_);
  ReadInstallFolder();
}

// The secondary windows have no owner, so they are closed here: they go with
// the main window however it ends.
MainWindow::~MainWindow() {
  CloseSecondaryWindows();
}

void MainWindow::CloseSecondaryWindows() {
  // Deleting them closes them without running their handlers.
  delete zoom_.data();
  delete about_.data();
}

void MainWindow::BuildControls() {
  connect(AddButton(this, LaidOut(kFrmMainLayout, "Command10")), &QPushButton::clicked, this,
          &MainWindow::OpenCommand);
  connect(AddButton(this, LaidOut(kFrmMainLayout, "Command9")), &QPushButton::clicked, this,
          &MainWindow::ZoomCommand);
  connect(AddButton(this, LaidOut(kFrmMainLayout, "Command12")), &QPushButton::clicked, this,
          &MainWindow::AboutCommand);
  connect(AddButton(this, LaidOut(kFrmMainLayout, "Command13")), &QPushButton::clicked, this,
          &QWidget::close);
  BuildDetails();
  BuildList();
  // A style sheet stops the window's font from reaching the controls in the
  // frames, so every control gets it directly.
  for (QWidget* control : findChildren<QWidget*>()) control->setFont(font());

  // Holds the no-thumbnail picture; never shown.
  QLabel* picture2 = AddPictureBox(this, "Picture2", QRect(-100, -100, 30, 30));
  picture2->setPixmap(QPixmap::fromImage(ToImage(NoThumbnailPicture())));
  picture2->setVisible(false);
}

void MainWindow::BuildDetails() {
  QGroupBox* buy = AddFrame(this, LaidOut(kFrmMainLayout, "Frame2"));
  constexpr const ControlLayout& kPicture1 = LaidOut(kFrmMainLayout, "Picture1");
  AddPictureBox(buy, LayoutText(kPicture1.name), PixelRect(kPicture1));
  AddLabel(buy, LaidOut(kFrmMainLayout, "Label2"));
  AddTextBox(buy, LaidOut(kFrmMainLayout, "Text1"));
  AddLabel(buy, LaidOut(kFrmMainLayout, "Label3"));
  AddTextBox(buy, LaidOut(kFrmMainLayout, "Text2"));
  AddLabel(buy, LaidOut(kFrmMainLayout, "Label6"));
  AddTextBox(buy, LaidOut(kFrmMainLayout, "txtPrice"));

  QGroupBox* description = AddFrame(this, LaidOut(kFrmMainLayout, "Frame1"));
  QLabel* text = AddLabel(description, LaidOut(kFrmMainLayout, "OBJDesc"));
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void MainWindow::BuildList() {
  QGroupBox* frame = AddFrame(this, LaidOut(kFrmMainLayout, "Label4"));
  constexpr const ControlLayout& kList = LaidOut(kFrmMainLayout, "List1");
  auto* list = new QListWidget(frame);
  list->setObjectName(LayoutText(kList.name));
  list->setGeometry(PixelRect(kList));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSortingEnabled(false);
  // The list's click handler runs on every change of the selected entry.
  connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) ShowObject(*reader_, *services_, row);
  });
}

void MainWindow::ReadInstallFolder() {
  initial_folder_ = settings::LookUpStartupFolder().resolved;
}

void MainWindow::OpenCommand() {
  const OpenFileRequest request{ParseFilter(kObjectFileFilter), 0, QString(), initial_folder_};
  const QString chosen = dialogs_.ChooseFileToOpen(this, request);
  if (chosen.isEmpty()) return;  // cancelled: nothing changes
  OpenPath(chosen);
}

void MainWindow::OpenPath(const QString& path) {
  OpenObjectFile(*reader_, *services_, NativePath(path));
}

void MainWindow::ZoomCommand() {
  // The test is on the object count of the last file read, not on the list.
  if (reader_->ObjectCount <= 0) return;
  if (!zoom_) {
    const QLabel* picture1 = findChild<QLabel*>("Picture1");
    zoom_ = new ZoomWindow(picture1 ? picture1->pixmap() : QPixmap());
    zoom_->on_unload = [this] { zoom_ = nullptr; };
  }
  zoom_->show();
  zoom_->raise();
  zoom_->activateWindow();
}

void MainWindow::AboutCommand() {
  if (!about_) {
    about_ = new AboutWindow();
    about_->on_unload = [this] { about_ = nullptr; };
  }
  about_->show();
  about_->raise();
  about_->activateWindow();
}

void MainWindow::EndProgram() {
  if (ending_) return;
  ending_ = true;
  CloseSecondaryWindows();
  hide();
  QCoreApplication::exit(0);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  EndProgram();
  event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* data = event->mimeData();
  if (data->hasUrls() && !data->urls().isEmpty() && data->urls().first().isLocalFile()) {
    event->acceptProposedAction();
  }
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  if (!data->hasUrls() || data->urls().isEmpty() || !data->urls().first().isLocalFile()) return;
  const QString path = QFileInfo(data->urls().first().toLocalFile()).absoluteFilePath();
  event->acceptProposedAction();
  // Opened once the drop has finished, so that a message box does not hold
  // up the program the file came from.
  QMetaObject::invokeMethod(
      this, [this, path] { OpenPath(path); }, Qt::QueuedConnection);
}

}  // namespace vellmora
