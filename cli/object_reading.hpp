#pragma once

// What the tool reports about one object file, read as the viewer opens it and
// as a user clicking down its object list would see it; and that reading as
// the JSON object of `vellmora list --json`, which `vellmora scan` prints too.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "base/outcome.hpp"
#include "windows/headless/headless_services.hpp"

namespace vellmora::cli {

// Keys keep the order in which they are written.
using json = nlohmann::ordered_json;

struct Reading {
  std::string file;
  OutcomeRecord outcome;
  std::optional<HeadlessServices::Message> message;
  std::optional<std::string> caption;
  json objects = json::array();
  json catalogs = json::array();
  json bitmaps = json::array();
  json map;
};

// Opens the object file at `path` (an OpenedFile: read once, whole) and
// selects every object in turn. Thumbnails are decoded in memory; nothing is
// written.
Reading ReadObjectFile(const std::string& path);

// The reading as the JSON object of `vellmora list --json`.
json ReadingJson(const Reading& reading);

// The JSON texts as the tool writes them: invalid UTF-8 (which only a file's
// path can hold; texts from the file are decoded to UTF-8) becomes U+FFFD.
std::string CompactJson(const json& value);
std::string IndentedJson(const json& value);

}  // namespace vellmora::cli
