// The catalogue page's data block: valid JSON whatever mix of files makes it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/catalogue_page.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora::cli {
namespace {

using json = nlohmann::json;

// A file that loaded, with one card per name; every card shows `picture`
// (a digest's first byte; 0 for none).
CatalogueFile Loaded(const std::string& file, const std::vector<std::string>& names,
                     uint8_t picture) {
  CatalogueFile out;
  out.file = file;
  out.loaded = true;
  if (picture != 0) {
    CataloguePicture shown;
    shown.digest[0] = picture;
    shown.base64 = "AA" + std::to_string(picture);
    out.pictures.push_back(shown);
  }
  for (const std::string& name : names) {
    out.cards.push_back("{\"name\":\"" + name + "\"");
    out.card_pictures.push_back(picture != 0 ? 0 : -1);
  }
  return out;
}

// The JSON of the page's data block.
json DataBlock(const std::string& page) {
  const std::string open = "<script type=\"application/json\" id=\"catalogue-data\">";
  const size_t start = page.find(open);
  if (start == std::string::npos) return nullptr;
  const size_t from = start + open.size();
  return json::parse(page.substr(from, page.find("</script>", from) - from));
}

TEST(CatalogueDataBlock, DataBlockParsesWhateverFilesAddNothing) {
  CataloguePage page;
  page.Add(Loaded("a.iff", {"A1", "A2"}, 1));
  page.Add(Loaded("empty.iff", {}, 0));  // loads, but holds no objects
  CatalogueFile rejected;
  rejected.file = "bad.iff";
  rejected.reason = "Not a Valid IFF";
  page.Add(rejected);
  page.Add(Loaded("b.iff", {"B1"}, 1));  // only a picture met before
  page.Add(Loaded("c.iff", {"C1"}, 0));  // objects without pictures
  page.Add(Loaded("d.iff", {"D1"}, 2));
  EXPECT_EQ(page.ObjectCount(), 5u);
  EXPECT_EQ(page.PictureCount(), 2u);

  testing::TempFolder dir;
  const std::string path = dir.path() + "/page.html";
  const OutcomeRecord written = page.Write(path);
  ASSERT_TRUE(written.ok()) << OutcomeText(written);
  const json data = DataBlock(testing::ReadAll(path));
  ASSERT_TRUE(data.is_object());
  std::vector<std::string> names;
  std::vector<json> pictures;
  for (const json& o : data["objects"]) {
    names.push_back(o["name"]);
    pictures.push_back(o["thumbnail"]);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A1", "A2", "B1", "C1", "D1"}));
  EXPECT_EQ(pictures, (std::vector<json>{0, 0, 0, nullptr, 1}));
  EXPECT_EQ(data["pictures"], (json{"AA1", "AA2"}));
  EXPECT_EQ(data["rejected"], (json{{{"file", "bad.iff"}, {"reason", "Not a Valid IFF"}}}));
}

TEST(CatalogueDataBlock, APageOfNothingIsStillValid) {
  CataloguePage page;
  page.Add(Loaded("empty.iff", {}, 0));
  testing::TempFolder dir;
  const OutcomeRecord written = page.Write(dir.path() + "/page.html");
  ASSERT_TRUE(written.ok()) << OutcomeText(written);
  const json data = DataBlock(testing::ReadAll(dir.path() + "/page.html"));
  EXPECT_EQ(data["objects"], json::array());
  EXPECT_EQ(data["pictures"], json::array());
}

}  // namespace
}  // namespace vellmora::cli
