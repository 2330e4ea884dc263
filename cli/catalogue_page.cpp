#include "cli/catalogue_page.hpp"

#include <filesystem>
#include <map>
#include <string_view>

#include "base/build_info.hpp"
#include "base/output_folder.hpp"
#include "base/path_text.hpp"
#include "base/png_writer.hpp"
#include "cli/page/page_assets.hpp"
#include "cli/web_text.hpp"
#include "reader/resources.hpp"
#include "web/card_fields.hpp"

namespace vellmora::cli {

namespace {

using json = nlohmann::ordered_json;

std::string_view Text(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Text pieces that make a file when written one after the other.
using Pieces = std::vector<std::string_view>;

// The template with each "{{NAME}}" replaced by its pieces, in one pass over
// the template, so that no value is ever searched for markers itself.
Pieces Fill(std::string_view page, const std::map<std::string_view, Pieces>& values) {
  Pieces out;
  size_t at = 0;
  while (true) {
    const size_t open = page.find("{{", at);
    const size_t close = open == std::string_view::npos ? open : page.find("}}", open);
    if (close == std::string_view::npos) break;
    const auto value = values.find(page.substr(open + 2, close - open - 2));
    if (value == values.end()) {
      out.push_back(page.substr(at, close + 2 - at));  // not a marker: kept as it is
    } else {
      out.push_back(page.substr(at, open - at));
      out.insert(out.end(), value->second.begin(), value->second.end());
    }
    at = close + 2;
  }
  out.push_back(page.substr(at));
  return out;
}

// An object's card data as JSON text for the page's script block, without
// its closing brace, so that the page can add the thumbnail it numbers.
std::string OpenCard(const std::string& file, const ObjectEntry& o) {
  std::string text = JsonForScriptBlock(web::CardFields(file, o));
  text.pop_back();  // the object's closing brace
  return text;
}

void AppendListed(std::string& list, std::string_view item) {
  if (!list.empty()) list += ',';
  list += item;
}

// Lists of comma-separated items, as the pieces of one list.
void AppendJoined(Pieces& out, const std::vector<std::string>& lists) {
  for (size_t i = 0; i < lists.size(); ++i) {
    if (i > 0) out.push_back(",");
    out.push_back(lists[i]);
  }
}

}  // namespace

void AddCatalogueCard(CatalogueFile& file, const ObjectEntry& object, int picture) {
  file.cards.push_back(OpenCard(file.file, object));
  file.card_pictures.push_back(picture);
}

int AddCataloguePicture(CatalogueFile& file, const std::vector<uint8_t>& png) {
  if (png.empty()) return -1;
  file.pictures.push_back({Sha256(Text(png)), Base64(png)});
  return static_cast<int>(file.pictures.size()) - 1;
}

CatalogueFile PrepareCatalogueFile(const ObjectFile& file) {
  CatalogueFile out{file.path, file.Loaded(), RejectionReason(file.outcome), {}, {}, {}};
  if (!out.loaded) return out;
  std::map<int, int> encoded;  // picture number -> index into out.pictures
  for (const ObjectEntry& o : file.objects) {
    int shown_index = -1;
    if (const Picture* shown = file.Shown(o)) {
      const auto [it, added] = encoded.try_emplace(o.picture, -1);
      if (added) it->second = AddCataloguePicture(out, EncodePng(*shown));
      shown_index = it->second;
    }
    AddCatalogueCard(out, o, shown_index);
  }
  return out;
}

void CataloguePage::Add(const CatalogueFile& file) {
  if (!file.loaded) {
    rejected_.push_back({{"file", file.file}, {"reason", file.reason}});
    return;
  }
  // The file's pictures as the page numbers them: a picture met before in
  // any file keeps its number.
  std::vector<int> numbers;
  std::string pictures;
  for (const CataloguePicture& picture : file.pictures) {
    const auto [it, added] =
        picture_index_.try_emplace(picture.digest, static_cast<int>(picture_count_));
    if (added) {
      AppendListed(pictures, "\"" + picture.base64 + "\"");  // base64 needs no escapes
      ++picture_count_;
    }
    numbers.push_back(it->second);
  }
  std::string cards;
  for (size_t i = 0; i < file.cards.size(); ++i) {
    const int shown = file.card_pictures[i];
    AppendListed(cards, file.cards[i]);
    cards += ",\"thumbnail\":";
    cards += shown < 0 ? "null" : std::to_string(numbers[static_cast<size_t>(shown)]);
    cards += '}';
    ++object_count_;
  }
  if (!cards.empty()) file_objects_.push_back(std::move(cards));
  if (!pictures.empty()) file_pictures_.push_back(std::move(pictures));
}

std::string CataloguePolicy() {
  return "default-src 'none'; script-src " + CspHashSource(page::kCatalogueJs) + "; style-src " +
         CspHashSource(page::kCatalogueCss) +
         "; img-src data:; base-uri 'none'; form-action 'none'";
}

OutcomeRecord CataloguePage::Write(const std::string& path) const {
  const std::string rejected = JsonForScriptBlock(rejected_);
  Pieces data = {"{\"objects\":["};
  AppendJoined(data, file_objects_);
  data.insert(data.end(), {"],\"rejected\":", rejected, ",\"pictures\":["});
  AppendJoined(data, file_pictures_);
  data.push_back("]}");
  const std::string policy = CataloguePolicy();
  const std::string generator = std::string("vellmora ") + kVersion;
  // The page goes to the file piece by piece, never copied into one string:
  // a page of thousands of objects is many megabytes.
  const Pieces page = Fill(page::kCatalogueHtml, {{"POLICY", {policy}},
                                                  {"GENERATOR", {generator}},
                                                  {"STYLE", {page::kCatalogueCss}},
                                                  {"DATA", data},
                                                  {"SCRIPT", {page::kCatalogueJs}}});
  std::vector<std::span<const uint8_t>> bytes;
  bytes.reserve(page.size());
  for (std::string_view piece : page) {
    bytes.emplace_back(reinterpret_cast<const uint8_t*>(piece.data()), piece.size());
  }
  const std::filesystem::path target = PathFromText(path);
  const OutputFolder folder =
      OutputFolder::Open(target.has_parent_path() ? TextOfPath(target.parent_path()) : ".");
  return folder.WriteFile(TextOfPath(target.filename()), bytes);
}

}  // namespace vellmora::cli
