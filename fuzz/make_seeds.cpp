// Writes the seed corpus of the open-sequence fuzz target into a folder: object
// files made by the project's own fixture builder, from well-formed to damaged,
// so that the fuzzer starts from inputs that reach every reading step.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fixture_builder.hpp"
#include "sample_file.hpp"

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

std::vector<std::pair<std::string, Bytes>> Seeds() {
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
      {"header-only", Truncated(sample, 64)},
      {"short", Truncated(sample, 7)},
  };
  // The sample cut inside its chunks and inside its map.
  for (size_t cut : {200u, 1000u, 3000u, 6000u}) {
    seeds.push_back({"sample-cut-" + std::to_string(cut), Truncated(sample, cut)});
  }
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-fuzz-seeds FOLDER\n");
    return 2;
  }
  for (const auto& [name, bytes] : Seeds()) {
    const std::string path = std::string(argv[1]) + "/" + name + ".iff";
    if (!WriteFile(path, bytes)) {
      std::fprintf(stderr, "make-fuzz-seeds: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
