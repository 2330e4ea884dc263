// Writes the seed corpus of a fuzz target into a folder. For the open sequence:
// object files made by the project's own fixture builder, from well-formed to
// damaged, so that the fuzzer starts from inputs that reach every reading
// step. For the settings readers: registry and profile texts of the shapes
// that Wine and the game's installers write.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/fixture_builder.hpp"
#include "fixtures/sample_file.hpp"
#include "fuzz/hostile_files.hpp"

namespace {

using namespace vellmora::fixture;

Bytes SmallBitmap(int size, uint32_t color) {
  return Bitmap(size, size, [=](int x, int y) { return (x + y) % 2 ? color : 0xFFFFFF; });
}

Bytes Truncated(Bytes bytes, size_t size) {
  bytes.resize(std::min(bytes.size(), size));
  return bytes;
}

// One object, one catalogue entry and one bitmap, all linked by catalogue id 7.
Bytes OneObject() {
  return ObjectFile({{"Stool", 200, 35, 1, 1, 7}}, {{7, "Stool", "Three legs."}},
                    {{7, SmallBitmap(8, 0x3060C0)}});
}

// Map entries whose names exercise the skipping rules: empty names with
// padding, unpadded names, a bitmap name holding 0x10, a catalogue entry
// with a name (which shifts the entries after it).
Bytes AwkwardMapNames() {
  IffFile file;
  const int32_t a = file.Add("OBJD", 1, "A", ObjdData(10, 2, 4, 5));
  const int32_t b = file.Add("OBJD", -2, "Bee", ObjdData(-15536, 3, 200, 5));
  const int32_t c = file.Add("CTSS", 5, "", CtssData("Name\x01", "Desc\x01"));
  const int32_t d = file.Add("BMP_", 5, "", SmallBitmap(4, 0x00FF00));
  file.AddMap({TypeList("OBJD", {{a, 1, "", true}, {b, -2, "Bee", false}}),
               TypeList("CTSS", {{c, 5, "xyz", std::nullopt}, {c, 5, "", std::nullopt}}),
               TypeList("_PMB", {}),
               TypeList("BMP_", {{d, 5, "p\x10q", std::nullopt}, {d, 5, "", true}})});
  return file.bytes();
}

// The map as the last chunk, with its size field claiming more than is there.
Bytes MapAtEnd() {
  Bytes bytes = OneObject();
  IffFile file;
  file.bytes() = bytes;
  const int32_t at =
      file.Add(Chunk("rsmp", 0, "", MapData({TypeList("OBJD", {{64, 1, "", {}}})}), 0x0000FFFF));
  file.SetMapOffset(static_cast<uint32_t>(at));
  return file.bytes();
}

// A bitmap chunk whose size field says more than the file holds.
Bytes BitmapPastEnd() {
  IffFile file;
  const int32_t o = file.Add("OBJD", 9, "Lamp", ObjdData(85, 8, 128, 3));
  const int32_t m =
      file.AddMap({TypeList("OBJD", {{o, 9, "Lamp", {}}}), TypeList("BMP_", {{0, 3, "", {}}})});
  const int32_t bmp = file.Add(Chunk("BMP_", 3, "", SmallBitmap(6, 0xFF0000), 70000));
  // Point the bitmap entry (after the tag, count, offset) at the chunk.
  Bytes& bytes = file.bytes();
  for (size_t at = static_cast<size_t>(m); at + 4 <= bytes.size(); ++at) {
    if (bytes[at] == '_' && bytes[at + 1] == 'P' && bytes[at + 2] == 'M' && bytes[at + 3] == 'B') {
      for (int i = 0; i < 4; ++i) bytes[at + 8 + i] = static_cast<uint8_t>(bmp >> (8 * i));
    }
  }
  return bytes;
}

using Seeds = std::vector<std::pair<std::string, Bytes>>;

Seeds ObjectFileSeeds() {
  const Bytes sample = SampleFile();
  std::vector<std::pair<std::string, Bytes>> seeds = {
      {"sample", sample},
      {"no-lists", ObjectFile({}, {}, {})},
      {"one-object", OneObject()},
      {"no-catalogue-no-thumbnail", ObjectFile({{"Crate", 3, 0, 0, 0, 99}}, {}, {})},
      {"duplicate-ids",
       ObjectFile({{"Twin", 4, 1, 64, 64, 8}}, {{8, "First", "one"}, {8, "Second", "two"}},
                  {{8, SmallBitmap(4, 0x0000FF)}, {8, SmallBitmap(6, 0xFF00FF)}})},
      {"awkward-map-names", AwkwardMapNames()},
      {"map-at-end", MapAtEnd()},
      {"bitmap-past-end", BitmapPastEnd()},
      {"large-2", LargeFile(2)},
      {"picture-everywhere",
       vellmora::hostile::OnePictureListedEverywhere(vellmora::hostile::RunLengthBitmap(64, 64))},
      {"header-only", Truncated(sample, 64)},
      {"short", Truncated(sample, 7)},
  };
  // The sample cut inside its chunks and inside its map.
  for (size_t cut : {200u, 1000u, 3000u, 6000u}) {
    seeds.push_back({"sample-cut-" + std::to_string(cut), Truncated(sample, cut)});
  }
  return seeds;
}

// Hand-made hostile inputs that once cost far more than their size, kept as
// regression files (their names carry their kind's extension).
Seeds HandMadeSeeds() {
  using vellmora::hostile::OnePictureListedEverywhere;
  using vellmora::hostile::RunLengthBitmap;
  std::string deep_key = "WINE REGISTRY Version 2\n\n[";
  for (int i = 0; i < 20000; ++i) deep_key += "a\\\\";
  deep_key += "b] 0\n\"InstallPath\"=\"C:\\\\Deep\"\n";
  return {{"picture-bomb-rle-megapixel-listed-255-times.iff",
           OnePictureListedEverywhere(RunLengthBitmap(1024, 1024))},
          {"picture-bomb-rle-16-megapixels-listed-255-times.iff",
           OnePictureListedEverywhere(RunLengthBitmap(4000, 4000))},
          {"registry-key-20000-levels-deep.txt", TextBytes(deep_key)}};
}

Seeds SettingsSeeds() {
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"registry-32",
       "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n"
       "[Software\\\\Maxis\\\\The Sims] 1700000000\n#time=1d9a1b2c3d4e5f6\n"
       "\"InstallPath\"=\"C:\\\\Program Files\\\\Maxis\\\\The Sims\"\n"
       "\"Installed\"=dword:00000001\n\"Flags\"=hex:01,00\n@=\"default\"\n"},
      {"registry-64",
       "WINE REGISTRY Version 2\r\n;; All keys relative to "
       "REGISTRY\\\\Machine\r\n#arch=win64\r\n\r\n"
       "[Software\\\\Wow6432Node\\\\Maxis\\\\The Sims] 1700000000\r\n"
       "\"InstallPath\"=str(2):\"%ProgramFiles%\\\\Maxis\\\\The Sims\"\r\n"
       "\"Long\"=hex(7):41,00,00,00,42,00,\\\r\n  00,00,00,00\r\n"},
      {"registry-link",
       "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n"
       "[Software\\\\Maxis] 1\n#link\n\"SymbolicLinkValue\"=hex(6):5c,00,52,00,45,00,47,00,"
       "49,00,53,00,54,00,52,00,59,00,5c,00,4d,00,61,00,63,00,68,00,69,00,6e,00,65,00,\\\n"
       "  5c,00,4f,00\n[O\\\\The Sims] 1\n\"InstallPath\"=\"C:\\\\\\xe9t\\303\"\n"},
      {"profile",
       "; the game's settings\r\n[Settings]\r\nInstallPath = \"C:\\Games\\The Sims\"\r\n"
       "Count=-42x\r\n[Other]\r\nInstallPath=elsewhere\r\n"},
      {"profile-utf8", "\xEF\xBB\xBFInstallPath=top\n[settings]\ninstallpath=Caf\xC3\xA9\n"},
  };
  Seeds seeds;
  for (const auto& [name, text] : texts) seeds.push_back({name, TextBytes(text)});
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc == 3 ? argv[1] : "";
  if (kind != "open-sequence" && kind != "settings" && kind != "hand-made") {
    std::fprintf(stderr, "usage: make-fuzz-seeds open-sequence|settings|hand-made FOLDER\n");
    return 2;
  }
  const Seeds seeds = kind == "open-sequence" ? ObjectFileSeeds()
                      : kind == "settings"    ? SettingsSeeds()
                                              : HandMadeSeeds();
  const std::string extension = kind == "open-sequence" ? ".iff" : kind == "settings" ? ".txt" : "";
  for (const auto& [name, bytes] : seeds) {
    const std::string path = std::string(argv[2]) + "/" + name + extension;
    if (!WriteFile(path, bytes)) {
      std::fprintf(stderr, "make-fuzz-seeds: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
