#pragma once

#include <memory>
#include <string>

#include "fixtures/fixture_builder.hpp"
#include "reader/parse_iff.hpp"
#include "tests/support/recording_services.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora::testing {

// A reading module wired to the recording fake, with a private program
// folder and a folder for the object files of one test.
struct ReaderFixture {
  explicit ReaderFixture(ParseIFF::ThumbnailRoute route = ParseIFF::ThumbnailRoute::kTemporaryFiles)
      : services(loader), reader(services, route) {
    services.SetProgramFolder(program.path());
  }

  // Writes `bytes` as an object file and loads it as the open command does
  // up to the thumbnails: iffname, LoadIFF, ImageList cleared, LoadThumbnails.
  void Load(const fixture::Bytes& bytes, const std::string& name = "object.iff") {
    reader.iffname = files.Write(name, bytes);
    reader.LoadIFF(reader.iffname);
    services.ImageListClear();
    reader.LoadThumbnails();
  }

  TempFolder program;
  TempFolder files;
  FixtureBitmapLoader loader;
  RecordingServices services;
  ParseIFF reader;
};

}  // namespace vellmora::testing
