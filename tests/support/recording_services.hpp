#pragma once

#include <string>
#include <vector>

#include "base/picture_loader.hpp"
#include "ui/headless/headless_services.hpp"

namespace vellmora::testing {

// The service layer fake of the tests: the headless implementation, with a
// log of the calls that change what a user would see, in order.
class RecordingServices : public HeadlessServices {
 public:
  explicit RecordingServices(PictureLoader& loader);

  void MessageBox(const std::string& text, const std::string& title = {}) override;
  void ListClear() override;
  void ListAddItem(const std::string& text) override;
  void ShowObjectCount(const std::string& caption) override;
  void ShowDetails(const Details& details) override;
  void ImageListClear() override;
  void ImageListAdd(Picture picture) override;
  void SetPicture1(int n) override;
  Picture LoadPicture(const std::string& path) override;

  // Entries such as "ListClear", "ObjectCount Number of Objects: 3",
  // "Details 7|Kitchen|Seating|Description: Chair|Comfy",
  // "MessageBox Vellmora Viewer|Not a Valid IFF", "LoadPicture /tmp/x/Temp0.bmp".
  std::vector<std::string> log;
  // Names of the files present in the program folder at each LoadPicture call.
  std::vector<std::string> loaded_paths;
};

// Decodes the project's own 24-bit fixture bitmaps; a null picture otherwise.
Picture DecodeFixtureBitmap(std::span<const uint8_t> bytes);

// A loader that decodes the project's own 24-bit fixture bitmaps without Qt:
// enough for tests that check which picture went where.
class FixtureBitmapLoader final : public PictureLoader {
 public:
  Picture FromFile(const std::string& path) override;
  Picture FromMemory(std::span<const uint8_t> bytes) override;
  int file_loads = 0;
  int memory_loads = 0;
};

}  // namespace vellmora::testing
