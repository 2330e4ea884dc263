// The pictures the program draws itself (the no-thumbnail sign and the icon),
// and the open-file dialog's set-up.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTest>
#include <set>

#include "tests/support/temp_folder.hpp"
#include "ui/common/no_thumbnail.hpp"
#include "ui/qt/dialogs.hpp"
#include "ui/qt/icon.hpp"

namespace vellmora::testing {
namespace {

TEST(NoThumbnailPicture, RedRingAndBarOnBlack) {
  const Picture sign = NoThumbnailPicture();
  ASSERT_EQ(sign.width, 30);
  ASSERT_EQ(sign.height, 30);
  const uint32_t red = kNoThumbnailRed, black = kNoThumbnailBlack;
  EXPECT_EQ(red, 0xFFFF0033u);
  const struct {
    int x, y;
    uint32_t colour;
  } cases[] = {
      // The ring is 29 pixels across (0 to 28) and 3 wide, on the middle row
      // and column.
      {0, 14, red},
      {2, 14, red},
      {3, 14, black},
      {28, 14, red},
      {29, 14, black},
      {14, 0, red},
      {14, 28, red},
      {14, 29, black},
      // The bar from upper right to lower left, through the middle.
      {14, 14, red},
      {20, 8, red},
      {8, 20, red},
      {19, 7, red},
      // Upper left and lower right inside the ring stay black.
      {8, 8, black},
      {20, 20, black},
      {11, 11, black},
      // The corners, outside the ring.
      {0, 0, black},
      {29, 0, black},
      {0, 29, black},
      {29, 29, black},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sign.Pixel(c.x, c.y), c.colour) << c.x << "," << c.y;
  }
  for (uint32_t pixel : sign.pixels) EXPECT_TRUE(pixel == red || pixel == black);
}

TEST(NoThumbnailPicture, RingIsAboutThreePixelsWideAllRound) {
  // Along each of the 8 directions from the middle, the red run that starts
  // at the outer edge is 2 to 4 pixels long.
  const Picture sign = NoThumbnailPicture();
  const struct {
    int dx, dy;
  } directions[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
  for (const auto& d : directions) {
    // Walk inwards from the picture's edge.
    int x = 14 + d.dx * 14, y = 14 + d.dy * 14, run = 0;
    while (x >= 0 && x < 30 && y >= 0 && y < 30 && sign.Pixel(x, y) != kNoThumbnailRed) {
      x -= d.dx, y -= d.dy;
    }
    while (x >= 0 && x < 30 && y >= 0 && y < 30 && sign.Pixel(x, y) == kNoThumbnailRed) {
      ++run, x -= d.dx, y -= d.dy;
    }
    const bool diagonal = d.dx != 0 && d.dy != 0;
    // The bar joins the ring on the upper right and lower left diagonals.
    if (diagonal && d.dx == -d.dy) continue;
    EXPECT_GE(run, diagonal ? 2 : 3) << d.dx << "," << d.dy;
    EXPECT_LE(run, 4) << d.dx << "," << d.dy;
  }
}

TEST(AppIcon, SixteenColoursAtBothSizes) {
  for (int size : {16, 32}) {
    SCOPED_TRACE(size);
    const Picture icon = IconPicture(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    const std::set<uint32_t> colours(icon.pixels.begin(), icon.pixels.end());
    EXPECT_LE(colours.size(), 17u);  // 16 colours and transparency
    for (uint32_t c : colours) EXPECT_TRUE(c >> 24 == 0xFF || c == 0) << std::hex << c;
    // Transparent corners round the tile; the middle is drawn.
    EXPECT_EQ(icon.Pixel(0, 0), 0u);
    EXPECT_EQ(icon.Pixel(size - 1, size - 1), 0u);
    EXPECT_EQ(icon.Pixel(size / 2, size / 2) >> 24, 0xFFu);
  }
  const QIcon icon = AppIcon();
  for (int size : {16, 32}) EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
}

TEST(ParseFilter, SplitsNamesAndPatterns) {
  const struct {
    std::string filter;
    std::vector<FileFilter> expected;
  } cases[] = {
      {std::string(kObjectFileFilter),
       {{"Sims Object Files (*.IFF)", "*.iff"}, {"All Files (*.*)", "*.*"}}},
      {"Pictures|*.bmp;*.png", {{"Pictures", "*.bmp;*.png"}}},
      {"Dangling|*.x|name only", {{"Dangling", "*.x"}}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseFilter(c.filter), c.expected) << c.filter;
}

// The names a configured dialog lets the user pick in `folder`.
std::set<std::string> Listed(QFileDialog& dialog, const QString& folder) {
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (!model) return {};
  const QModelIndex root = model->index(folder);
  std::set<std::string> names;
  for (int row = 0; row < model->rowCount(root); ++row) {
    const QModelIndex index = model->index(row, 0, root);
    // Entries that fail the name filter are left out or shown disabled.
    if (model->flags(index) & Qt::ItemIsEnabled) names.insert(model->fileName(index).toStdString());
  }
  return names;
}

// The model reads the folder and applies a new filter in the background:
// waits until the dialog lists `expected`, then compares.
void ExpectListed(QFileDialog& dialog, const QString& folder, std::set<std::string> expected) {
  const bool reached = QTest::qWaitFor([&] { return Listed(dialog, folder) == expected; }, 5000);
  EXPECT_TRUE(reached);
  EXPECT_EQ(Listed(dialog, folder), expected);
}

TEST(ConfigureOpenDialog, ObjectFilesWithoutRegardToCaseThenEveryFile) {
  TempFolder folder;
  for (const char* name : {"a.iff", "B.IFF", "c.IfF", "d.txt", "README"}) {
    folder.Write(name, {1});
  }
  const QString path = QString::fromStdString(folder.path());
  QFileDialog dialog;
  ConfigureOpenDialog(dialog, {ParseFilter(kObjectFileFilter), 0, QString(), folder.path()});
  EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(path).canonicalPath());
  EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
  auto* choices = dialog.findChild<QComboBox*>("fileTypeCombo");
  ASSERT_NE(choices, nullptr);
  ASSERT_EQ(choices->count(), 2);
  EXPECT_EQ(choices->itemText(0), "Sims Object Files (*.IFF)");
  EXPECT_EQ(choices->itemText(1), "All Files (*.*)");
  EXPECT_EQ(choices->currentIndex(), 0);
  ExpectListed(dialog, path, {"a.iff", "B.IFF", "c.IfF"});

  dialog.selectNameFilter(dialog.nameFilters().at(1));
  ExpectListed(dialog, path, {"a.iff", "B.IFF", "c.IfF", "d.txt", "README"});
}

TEST(ConfigureOpenDialog, WithoutAnInitialFolderOpensInTheHomeFolder) {
  QFileDialog dialog;
  dialog.setDirectory(QDir::rootPath());
  ConfigureOpenDialog(dialog, {ParseFilter(kObjectFileFilter), 0, QString(), std::nullopt});
  EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(QDir::homePath()).canonicalPath());
}

}  // namespace
}  // namespace vellmora::testing
