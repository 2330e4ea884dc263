// Writes the object files that the browser test builds its catalogue from
// into a folder. catalogue_test.mjs knows what they hold: keep the two
// together.
#include <cstdio>
#include <filesystem>
#include <string>

#include "samples/sample_file.hpp"

namespace {

using namespace vellmora::fixture;

// Names and texts that would run a script, or end the page's data block,
// if they were ever read as markup.
Bytes HostileFile() {
  const Bytes picture =
      Bitmap(8, 8, [](int x, int y) { return (x + y) % 2 ? 0xFF0000u : 0xFFFFFFu; });
  return ObjectFile(
      {
          {"<img src=x onerror=alert(1)>", 300, 5, 1, 1, 500},
          {"</script><script>document.title='pwned'</script>", 301, 7, 1, 1, 500},
          {"<img src=x onerror=\"document.title='pwned'\">", 302, 9, 2, 2, 501},
      },
      {
          {500, "<!-- \"quoted\" & ]]>", "<b>not bold</b>\r\n</script>"},
          {501, "Second", "Shares nothing"},
      },
      {{500, picture}, {501, picture}});
}

// An 8-bit run-length encoded thumbnail.
Bytes PalettedFile() {
  const Bytes picture = PalettedBitmap(
      20, 12, {0x000000, 0x3366CC, 0xFFCC00},
      [](int x, int y) { return uint8_t((x / 5 + y / 4) % 3); }, Rows::kRunLength);
  return ObjectFile({{"Rug - Striped", 400, 250, 2 | 8, 32, 700}}, {{700, "Striped Rug", "Soft."}},
                    {{700, picture}});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-catalogue-fixtures FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::filesystem::create_directories(folder + "/nested");
  const bool ok = WriteFile(folder + "/sample.iff", SampleFile()) &&
                  WriteFile(folder + "/hostile.iff", HostileFile()) &&
                  WriteFile(folder + "/nested/rug.IFF", PalettedFile()) &&
                  WriteFile(folder + "/broken.iff", TextBytes("not an object file"));
  if (!ok) std::fprintf(stderr, "make-catalogue-fixtures: cannot write into %s\n", folder.c_str());
  return ok ? 0 : 1;
}
