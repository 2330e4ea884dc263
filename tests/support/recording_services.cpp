/*
 * Turns the calls a test's code makes on the service layer into text entries that can be compared
 * in order. Most overrides let the headless base class act first and then append to `log`, while
 * picture loads go to `loaded_paths` instead. The bitmap loader counts its calls and passes files
 * and memory alike to one decoder, which answers input it does not accept with an empty picture.
 */
#include "tests/support/recording_services.hpp"

#include "tests/support/temp_folder.hpp"

namespace vellmora::testing {

RecordingServices::RecordingServices(PictureLoader& loader) : HeadlessServices(loader) {}

void RecordingServices::MessageBox(const std::string& text, const std::string& title) {
  HeadlessServices::MessageBox(text, title);
  // Uses the title the base class has just stored, not the argument, so the base call must come
  // first.
  log.push_back("MessageBox " + messages().back().title + "|" + text);
}

void RecordingServices::ListClear() {
  HeadlessServices::ListClear();
  log.push_back("ListClear");
}

void RecordingServices::ListAddItem(const std::string& text) {
  HeadlessServices::ListAddItem(text);
  log.push_back("ListAddItem " + text);
}

void RecordingServices::ShowObjectCount(const std::string& caption) {
  HeadlessServices::ShowObjectCount(caption);
  log.push_back("ObjectCount " + caption);
}

void RecordingServices::ShowDetails(const Details& d) {
  HeadlessServices::ShowDetails(d);
  log.push_back("Details " + d.price + "|" + d.room + "|" + d.type + "|" + d.caption + "|" +
                d.description);
}

void RecordingServices::ImageListClear() {
  HeadlessServices::ImageListClear();
  log.push_back("ImageListClear");
}

void RecordingServices::ImageListAdd(Picture picture) {
  // Logged before the base call, unlike the other entries, because the picture is moved away
  // there.
  log.push_back("ImageListAdd " + std::to_string(picture.width) + "x" +
                std::to_string(picture.height));
  HeadlessServices::ImageListAdd(std::move(picture));
}

void RecordingServices::SetPicture1(int n) {
  HeadlessServices::SetPicture1(n);
  log.push_back("Picture1 " + std::to_string(n));
}

Picture RecordingServices::LoadPicture(const std::string& path) {
  loaded_paths.push_back(path);
  return HeadlessServices::LoadPicture(path);
}

namespace {

// The caller must make sure that `at + 3` is inside the span. The top byte is made unsigned before
// its shift, as 0x80 or more would not fit a signed int.
uint32_t Le32(std::span<const uint8_t> b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

}  // namespace

Picture FixtureBitmapLoader::FromFile(const std::string& path) {
  ++file_loads;
  const std::string text = ReadAll(path);
  return DecodeFixtureBitmap(std::vector<uint8_t>(text.begin(), text.end()));
}

Picture FixtureBitmapLoader::FromMemory(std::span<const uint8_t> bytes) {
  ++memory_loads;
  return DecodeFixtureBitmap(bytes);
}

Picture DecodeFixtureBitmap(std::span<const uint8_t> b) {
  Picture p;
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || b[28] != 24) return p;
  const int w = static_cast<int>(Le32(b, 18));
  const int h = static_cast<int>(Le32(b, 22));
  // Stored rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and occupy 12.
  const size_t row = static_cast<size_t>((w * 3 + 3) / 4 * 4);
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || 54 + row * h > b.size()) return p;
  p.width = w;
  p.height = h;
  p.pixels.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    // Rows are stored bottom first, so `y` = 0 reads the last one.
    const uint8_t* src = b.data() + 54 + row * static_cast<size_t>(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      // Stored blue, green, red: bytes 01 02 03 become 0xFF030201, fully opaque.
      p.pixels[static_cast<size_t>(y) * w + x] =
          0xFF000000u | src[3 * x + 2] << 16 | src[3 * x + 1] << 8 | src[3 * x];
    }
  }
  return p;
}

}  // namespace vellmora::testing
