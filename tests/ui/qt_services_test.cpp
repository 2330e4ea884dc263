// The service layer over Qt controls, on a bare form that holds controls of
// the main window's names.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <limits>

#include "pictures/qt_picture_loader.hpp"
#include "tests/ui/fake_dialogs.hpp"
#include "ui/qt/picture_image.hpp"
#include "ui/qt/qt_services.hpp"

namespace vellmora::testing {
namespace {

// Gives every pixel the same colour, written as 0xAARRGGBB, so a test can tell pictures apart by
// size or by any one pixel.
Picture Solid(int width, int height, uint32_t argb) {
  Picture p;
  p.width = width;
  p.height = height;
  // The cast comes before the multiplication, so the pixel count is computed in size_t and not in
  // int.
  p.pixels.assign(static_cast<size_t>(width) * height, argb);
  return p;
}

// GoogleTest builds a new fixture for each test, so the list, the image list and handled_ start
// empty every time.
class QtServicesTest : public ::testing::Test {
 protected:
  // The controls get their names only in this body, after services_ is constructed, so a lookup by
  // name can succeed only from here on.
  QtServicesTest() : services_(form_, dialogs_, loader_) {
    list_->setObjectName("List1");
    frame_->setObjectName("Frame1");
    label_->setObjectName("OBJDesc");
    box_->setObjectName("txtPrice");
    picture1_->setObjectName("Picture1");
    // The 57 x 49 size matches none of the pictures used below, so a later size match shows that
    // Picture1 was resized.
    picture1_->setGeometry(8, 16, 57, 49);
    picture2_->setObjectName("Picture2");
    picture2_->setPixmap(QPixmap::fromImage(ToImage(Solid(30, 30, 0xFF112233))));
    QObject::connect(list_, &QListWidget::currentRowChanged,
                     [this](int row) { handled_.push_back(row); });
  }

  // Declared first because the controls below take it as parent, which also makes it their owner.
  // dialogs_ and loader_ likewise have to precede services_, whose constructor receives them.
  QWidget form_;
  QListWidget* list_ = new QListWidget(&form_);
  QGroupBox* frame_ = new QGroupBox(&form_);
  QLabel* label_ = new QLabel(frame_);
  QLineEdit* box_ = new QLineEdit(&form_);
  QLabel* picture1_ = new QLabel(&form_);
  QLabel* picture2_ = new QLabel(&form_);
  FakeDialogs dialogs_;
  QtPictureLoader loader_;
  QtServices services_;
  std::vector<int> handled_;  // rows the list's change handler ran for
};

TEST_F(QtServicesTest, ListKeepsInsertionOrderAndItemData) {
  // The extremes check that item data keeps the full signed 32-bit range.
  const int32_t values[] = {5, -1, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max()};
  // Not in alphabetical order: a sorting list would put "Apple  0" first.
  const char* texts[] = {"Zebra  2", "Apple  1", "Mango  -3", "Apple  0"};
  for (const char* text : texts) services_.ListAddItem(text);
  for (int i = 0; i < 4; ++i) services_.ListSetItemData(i, values[i]);
  ASSERT_EQ(services_.ListCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list_->item(i)->text().toStdString(), texts[i]);
    EXPECT_EQ(services_.ListItemData(i), values[i]);
  }
  // Filling the list must not make an entry current, or the handler would run before anything is
  // selected.
  EXPECT_EQ(services_.ListIndex(), -1);
  EXPECT_TRUE(handled_.empty());
}

TEST_F(QtServicesTest, SelectRunsTheHandlerOnlyOnAChange) {
  for (const char* text : {"a", "b", "c"}) services_.ListAddItem(text);
  services_.ListSelect(1);
  services_.ListSelect(1);
  services_.ListSelect(7);   // past the end: ignored
  services_.ListSelect(-5);  // ignored
  services_.ListSelect(2);
  // Of the five calls only the first ListSelect(1) and ListSelect(2) change the row; the repeat, 7
  // and -5 leave no trace.
  EXPECT_EQ(handled_, (std::vector<int>{1, 2}));
  EXPECT_EQ(services_.ListIndex(), 2);
  // Qt keeps the current row and the selection separately, so both are checked.
  EXPECT_TRUE(list_->item(2)->isSelected());

  handled_.clear();
  services_.ListClear();
  EXPECT_EQ(services_.ListCount(), 0);
  EXPECT_EQ(services_.ListIndex(), -1);
  // Clearing reports no entry (-1) at most; no entry's handler runs.
  for (int row : handled_) EXPECT_EQ(row, -1);
}

TEST_F(QtServicesTest, CaptionsOfFramesLabelsAndTextBoxes) {
  const struct {
    const char* control;
    std::string text;
    // Differs from text only where "\r\n" comes back as "\n".
    std::string read_back;
    // The widget's own string. In a group box title a single '&' marks a shortcut key, so it is
    // stored doubled and Caption has to undo that.
    QString shown;
  } cases[] = {
      {"Frame1", "Description: Salt & Pepper", "Description: Salt & Pepper",
       "Description: Salt && Pepper"},
      {"Frame1", "Description: ", "Description: ", "Description: "},
      {"OBJDesc", "one\r\ntwo & <i>three</i>", "one\ntwo & <i>three</i>",
       "one\ntwo & <i>three</i>"},
      {"txtPrice", "-15536", "-15536", "-15536"},
      {"txtPrice", "", "", ""},
  };
  // Rows share the controls, so the empty txtPrice row also checks that "-15536" is erased.
  for (const auto& c : cases) {
    services_.SetCaption(c.control, c.text);
    EXPECT_EQ(services_.Caption(c.control), c.read_back) << c.control;
    QString shown;
    // findChild matches type as well as name, so one of these three lookups succeeds per row. It
    // searches recursively and so reaches OBJDesc inside Frame1.
    if (auto* frame = form_.findChild<QGroupBox*>(c.control)) shown = frame->title();
    if (auto* label = form_.findChild<QLabel*>(c.control)) shown = label->text();
    if (auto* box = form_.findChild<QLineEdit*>(c.control)) shown = box->text();
    EXPECT_EQ(shown, c.shown) << c.control;
  }
  // A control the form does not have: nothing happens, nothing reads back.
  services_.SetCaption("Label9", "x");
  EXPECT_EQ(services_.Caption("Label9"), "");
}

TEST_F(QtServicesTest, ImageListNumbersFromOne) {
  services_.ImageListAdd(Solid(2, 3, 0xFFFF0000));
  services_.ImageListAdd(Solid(4, 5, 0xFF00FF00));
  ASSERT_EQ(services_.ImageListCount(), 2);
  EXPECT_EQ(services_.ImageListItem(1).width, 2);
  EXPECT_EQ(services_.ImageListItem(2).width, 4);
  // With two pictures the valid numbers are 1 and 2; either neighbour gives a null picture.
  EXPECT_TRUE(services_.ImageListItem(0).IsNull());
  EXPECT_TRUE(services_.ImageListItem(3).IsNull());
  services_.ImageListClear();
  EXPECT_EQ(services_.ImageListCount(), 0);
  EXPECT_TRUE(services_.ImageListItem(1).IsNull());
}

TEST_F(QtServicesTest, Picture1TakesThePictureSizeAndKeepsItsCorner) {
  services_.ImageListAdd(Solid(40, 12, 0xFFFF0000));
  services_.ImageListAdd(Picture{});  // a bitmap that did not decode

  const struct {
    // 1 and up pick from the image list, while 0 shows the picture held by Picture2.
    int n;
    QSize size;   // the size Picture1 takes; empty: no picture
    QRgb colour;  // of its pixel (0, 0)
  } cases[] = {
      {1, {40, 12}, 0xFFFF0000},
      {0, {30, 30}, 0xFF112233},
      {2, {}, 0},
      {1, {40, 12}, 0xFFFF0000},
      {-1, {}, 0},
  };
  // The order matters: 1 comes again after 2 to check that a picture returns once Picture1 has
  // been emptied.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    services_.SetPicture1(c.n);
    EXPECT_EQ(picture1_->pos(), QPoint(8, 16));
    const QImage shown = picture1_->pixmap().toImage();
    if (c.size.isEmpty()) {
      EXPECT_TRUE(shown.isNull());
      continue;
    }
    EXPECT_EQ(picture1_->size(), c.size);
    // Fatal on a mismatch, because the pixel read below needs an image that has a pixel (0, 0).
    ASSERT_EQ(shown.size(), c.size);
    EXPECT_EQ(shown.pixel(0, 0), c.colour);
  }
}

TEST_F(QtServicesTest, MessageBoxesCarryTheApplicationTitleUnlessGivenOne) {
  services_.MessageBox("Not a Valid IFF");
  services_.MessageBox("Future versions...", "No Resource Map!");
  // Message holds the title first, whereas MessageBox takes the text first.
  const std::vector<FakeDialogs::Message> expected = {{"Vellmora Viewer", "Not a Valid IFF"},
                                                      {"No Resource Map!", "Future versions..."}};
  EXPECT_EQ(dialogs_.messages, expected);
}

}  // namespace
}  // namespace vellmora::testing
