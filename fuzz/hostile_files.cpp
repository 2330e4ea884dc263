/*
 * Builds small inputs that ask for far more decoding than their size suggests: a bitmap that
 * declares any dimensions but carries no pixels, and an object file that lists one picture many
 * times.
 */
#include "fuzz/hostile_files.hpp"

namespace vellmora::hostile {

fixture::Bytes RunLengthBitmap(int width, int height) {
  const uint32_t palette = 256 * 4;
  const uint32_t data_at = 54 + palette;
  fixture::Bytes out;
  fixture::PutText(out, "BM");
  // The file size: 54 header bytes, 1024 of palette and the 2-byte escape pushed last, so 1078 + 2
  // = 1080 whatever the dimensions.
  fixture::PutLE32(out, data_at + 2);
  fixture::PutLE32(out, 0);
  fixture::PutLE32(out, data_at);
  fixture::PutLE32(out, 40);
  fixture::PutLE32(out, static_cast<uint32_t>(width));
  fixture::PutLE32(out, static_cast<uint32_t>(height));
  fixture::PutLE16(out, 1);
  fixture::PutLE16(out, 8);
  fixture::PutLE32(out, 1);  // run-length encoded, 8 bits a pixel
  fixture::PutLE32(out, 2);
  fixture::PutLE32(out, 2835);
  fixture::PutLE32(out, 2835);
  fixture::PutLE32(out, 0);
  fixture::PutLE32(out, 0);
  // A grey ramp, written in full because a colour count of 0 in the header means all 256 entries.
  for (uint32_t i = 0; i < 256; ++i) fixture::PutLE32(out, i * 0x010101u);
  out.push_back(0);  // escape: end of bitmap
  out.push_back(1);
  return out;
}

fixture::Bytes OnePictureListedEverywhere(const fixture::Bytes& picture) {
  fixture::IffFile file;
  const int32_t objd = file.Add("OBJD", 1, "Everywhere", fixture::ObjdData(10, 1, 1, 7));
  const int32_t chunk = file.Add("BMP_", 7, "", picture);
  // The picture is stored once; the entries repeat its chunk and id 7.
  const std::vector<fixture::MapEntry> bitmaps(255, fixture::MapEntry{chunk, 7, "", {}});
  file.AddMap({fixture::TypeList("OBJD", {{objd, 1, "Everywhere", {}}}),
               fixture::TypeList("BMP_", bitmaps)});
  return file.bytes();
}

}  // namespace vellmora::hostile
