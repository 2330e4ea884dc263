#include "cli/catalogue_page.hpp"

#include <string_view>

#include "base/build_info.hpp"
#include "base/png_writer.hpp"
#include "cli/page/page_assets.hpp"
#include "cli/web_text.hpp"

namespace vellmora::cli {

namespace {

using json = nlohmann::ordered_json;

std::string_view Text(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The template with each "{{NAME}}" replaced by its value, in one pass over
// the template, so that no value is ever searched for markers itself.
std::string Fill(std::string_view page, const std::map<std::string_view, std::string>& values) {
  std::string out;
  size_t at = 0;
  while (true) {
    const size_t open = page.find("{{", at);
    const size_t close = open == std::string_view::npos ? open : page.find("}}", open);
    if (close == std::string_view::npos) break;
    const auto value = values.find(page.substr(open + 2, close - open - 2));
    if (value == values.end()) {
      out.append(page.substr(at, close + 2 - at));  // not a marker: kept as it is
    } else {
      out.append(page.substr(at, open - at));
      out.append(value->second);
    }
    at = close + 2;
  }
  out.append(page.substr(at));
  return out;
}

}  // namespace

int CataloguePage::PictureIndex(const std::vector<uint8_t>& png) {
  const auto digest = Sha256(Text(png));
  const auto [it, added] = picture_index_.try_emplace(digest, static_cast<int>(pictures_.size()));
  if (added) pictures_.push_back(Base64(png));
  return it->second;
}

CatalogueFile PrepareCatalogueFile(const ObjectPictures& file) {
  CatalogueFile out{file.file, file.Loaded(), file.reason, file.objects, {}};
  std::map<int, std::vector<uint8_t>> encoded;  // by picture number
  for (const ShownObject& o : file.objects) {
    const Picture* shown = file.Shown(o);
    if (shown && !encoded.contains(o.picture)) encoded[o.picture] = EncodePng(*shown);
    out.pngs.push_back(shown ? encoded[o.picture] : std::vector<uint8_t>{});
  }
  return out;
}

void CataloguePage::Add(const CatalogueFile& file) {
  if (!file.loaded) {
    rejected_.push_back({{"file", file.file}, {"reason", file.reason}});
    return;
  }
  for (size_t i = 0; i < file.objects.size(); ++i) {
    const ShownObject& o = file.objects[i];
    const json picture = file.pngs[i].empty() ? json(nullptr) : json(PictureIndex(file.pngs[i]));
    objects_.push_back({{"file", file.file},
                        {"index", o.index},
                        {"name", o.name},
                        {"id", o.id},
                        {"price", o.price},
                        {"room", o.room},
                        {"type", o.type},
                        {"rooms", RoomNames(o.room_flags)},
                        {"types", TypeNames(o.type_flags)},
                        {"catalog_name", o.catalog_name},
                        {"catalog_desc", o.catalog_desc},
                        {"picture", picture}});
  }
}

std::string CataloguePolicy() {
  return "default-src 'none'; script-src " + CspHashSource(page::kCatalogueJs) + "; style-src " +
         CspHashSource(page::kCatalogueCss) +
         "; img-src data:; base-uri 'none'; form-action 'none'";
}

std::string CataloguePage::Html() const {
  const json data = {{"objects", objects_}, {"rejected", rejected_}, {"pictures", pictures_}};
  return Fill(page::kCatalogueHtml, {{"POLICY", CataloguePolicy()},
                                     {"GENERATOR", std::string("vellmora ") + kVersion},
                                     {"STYLE", std::string(page::kCatalogueCss)},
                                     {"DATA", JsonForScriptBlock(data)},
                                     {"SCRIPT", std::string(page::kCatalogueJs)}});
}

}  // namespace vellmora::cli
