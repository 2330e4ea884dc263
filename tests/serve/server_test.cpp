// The web app's API on a small index: objects paged, searched, filtered and
// sorted with their total; pictures by hash, cached for good; the files with
// the reasons of those not shown; the duplicates; the page and its headers.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "base/path_text.hpp"
#include "tests/serve/server_fixture.hpp"

namespace vellmora::testing {
namespace {

// The tests share one server and one index, set up once for the suite by ServedIndex, so the
// totals they check hold only while no test changes that index.
class ServerApi : public ServedIndex {
 protected:
  // Keeps the answer's order, which the tests compare. A missing key makes at() throw and fail the
  // test, where [] on a const object would be undefined.
  static std::vector<std::string> Names(const nlohmann::json& answer) {
    std::vector<std::string> names;
    for (const auto& card : answer.at("objects")) names.push_back(card.at("name"));
    return names;
  }
};

TEST_F(ServerApi, PagesTogetherGiveEveryMatchOnceInOrderWithTheTotal) {
  const nlohmann::json all = GetJson("/api/objects?sort=file");
  // The three readable files hold two objects each and the copy of b-bedroom.iff brings two more:
  // 2 + 2 + 2 + 2 = 8. The rejected file adds none.
  ASSERT_EQ(all.at("total"), 8);
  ASSERT_EQ(all.at("objects").size(), 8u);
  std::vector<std::string> paged;
  // Offsets 0, 3, 6 and 9 give pages of 3, 3, 2 and 0 objects. The last starts past the end and
  // must still be a good answer with the full total.
  for (int offset = 0; offset < 10; offset += 3) {
    const nlohmann::json page =
        GetJson("/api/objects?sort=file&limit=3&offset=" + std::to_string(offset));
    EXPECT_EQ(page.at("total"), 8);
    EXPECT_EQ(page.at("offset"), offset);
    for (const auto& name : Names(page)) paged.push_back(name);
  }
  // Sorting by file must also settle ties between objects of one file, or an object could fall on
  // two pages or on none.
  EXPECT_EQ(paged, Names(all));
}

TEST_F(ServerApi, SearchFiltersAndOrders) {
  struct Case {
    std::string query;
    std::vector<std::string> names;
    int total;
  };
  // Words match in any case and by their beginning, so "OA ta" finds Oak Table. The total counts
  // every match whatever the limit: limit=1 gives one name of 2, and limit=0 gives none with the
  // total still 2. With no sort given the names come in order, "<" before the letters. A search
  // for kitchen leaves out the markup-named object, though it is in that room, because its file's
  // path lacks the word.
  const Case cases[] = {
      {"q=oak", {"Oak Chair", "Oak Table"}, 2},
      {"q=OA%20ta", {"Oak Table"}, 1},
      {"q=sleeps", {"Bed", "Bed"}, 2},               // the description, in the file and its copy
      {"q=kitchen", {"Oak Chair", "Oak Table"}, 2},  // the file's path
      {"room=Kitchen", {"<img src=x onerror=alert(1)>", "Oak Chair", "Oak Table"}, 3},
      {"room=kitchen&type=seating", {"<img src=x onerror=alert(1)>", "Oak Chair"}, 2},
      {"type=Surfaces", {"Oak Table"}, 1},
      {"q=oak&limit=1", {"Oak Chair"}, 2},
      {"q=oak&limit=0", {}, 2},
      {"sort=price&limit=4",
       {"<img src=x onerror=alert(1)>", "Lamp", "Pine Stool", "Pine Stool"},
       8},
      {"sort=name&limit=3", {"<img src=x onerror=alert(1)>", "Bed", "Bed"}, 8},
      {"q=nothing-like-it", {}, 0},
  };
  // EXPECT rather than ASSERT, so that one failing query doesn't hide the results of the others.
  for (const Case& c : cases) {
    const nlohmann::json answer = GetJson("/api/objects?" + c.query);
    EXPECT_EQ(Names(answer), c.names) << c.query;
    EXPECT_EQ(answer.at("total"), c.total) << c.query;
  }
}

TEST_F(ServerApi, ACardHasTheCatalogueFieldsAndItsPictureIsServedForGood) {
  const nlohmann::json answer = GetJson("/api/objects?q=oak%20table");
  ASSERT_EQ(answer.at("objects").size(), 1u);
  const nlohmann::json& card = answer.at("objects")[0];
  EXPECT_EQ(card.at("price"), 300);
  EXPECT_EQ(card.at("room"), "Kitchen");
  EXPECT_EQ(card.at("types"), nlohmann::json::array({"Surfaces"}));
  EXPECT_EQ(card.at("catalog_name"), "Oak Table");
  EXPECT_EQ(card.at("catalog_desc"), "A fine thing.");
  EXPECT_EQ(card.at("id"), 2001);
  // Counted from 0: Oak Table is the second object given for its file.
  EXPECT_EQ(card.at("index"), 1);
  EXPECT_EQ(PathFromText(card.at("file").get<std::string>()).filename(), "a-kitchen.iff");
  const std::string hash = card.at("thumbnail");
  // Checked before use, since the hash makes up the picture's address below.
  ASSERT_EQ(hash.size(), 64u);

  const httplib::Result res = Get("/pictures/" + hash + ".png");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
  // The eight bytes of the PNG signature show that the body is the picture itself, not an error
  // text sent with status 200.
  EXPECT_EQ(res->body.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // 31536000 s is 365 days of 86400 s. Such caching is right only because the address holds the
  // hash: another picture would have another address.
  EXPECT_EQ(res->get_header_value("Cache-Control"), "public, max-age=31536000, immutable");
  // get_header_value reads just one value, so a second, conflicting Cache-Control would go unseen
  // without this count.
  EXPECT_EQ(res->get_header_value_count("Cache-Control"), 1u);

  // The fixture only wraps GET, so HEAD needs a client of its own. It must give the status of the
  // GET above and no body.
  httplib::Client client("127.0.0.1", port());
  const httplib::Result head = client.Head(("/pictures/" + hash + ".png").c_str(), Allowed());
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_TRUE(head->body.empty());
}

TEST_F(ServerApi, FilesListTheRejectedWithTheirReason) {
  const nlohmann::json all = GetJson("/api/files");
  // Five files: the three readable ones, the copy and the rejected one, which is listed here
  // though it gives no objects.
  EXPECT_EQ(all.at("total"), 5);
  const nlohmann::json rejected = GetJson("/api/files?rejected=1");
  ASSERT_EQ(rejected.at("total"), 1);
  const nlohmann::json& file = rejected.at("files")[0];
  EXPECT_EQ(PathFromText(file.at("file").get<std::string>()).filename(), "d-rejected.iff");
  EXPECT_EQ(file.at("status"), "not-an-iff");
  EXPECT_EQ(file.at("reason"), "Not a Valid IFF");
  const nlohmann::json second = GetJson("/api/files?offset=1&limit=2");
  EXPECT_EQ(second.at("files").size(), 2u);
  // An offset of 1 skips exactly one file, so the page's first entry is the second of the whole
  // list. This needs the same order in both answers.
  EXPECT_EQ(second.at("files")[0].at("file"), all.at("files")[1].at("file"));
}

TEST_F(ServerApi, DuplicatesFiltersAndProgress) {
  const nlohmann::json duplicates = GetJson("/api/duplicates");
  // Only b-bedroom.iff has a copy, so there is one group, holding the paths of both files.
  ASSERT_EQ(duplicates.at("files").size(), 1u);
  EXPECT_EQ(duplicates.at("files")[0].at("paths").size(), 2u);
  EXPECT_GT(duplicates.at("files")[0].at("bytes_freed").get<int64_t>(), 0);
  const nlohmann::json filters = GetJson("/api/filters");
  EXPECT_EQ(filters.at("rooms").size(), 9u);
  EXPECT_EQ(filters.at("types")[1], "Seating");
  const nlohmann::json progress = GetJson("/api/progress");
  EXPECT_EQ(progress.at("running"), false);
}

TEST_F(ServerApi, EveryAnswerCarriesThePolicyHeaders) {
  // A picture that is there: its answer sets a header of its own.
  const nlohmann::json oak = GetJson("/api/objects?q=oak%20chair");
  ASSERT_EQ(oak.at("total"), 1);
  const std::string picture =
      "/pictures/" + oak.at("objects").at(0).at("thumbnail").get<std::string>() + ".png";
  // Without this check a refused or missing picture would pass the loop below, and the answer that
  // sets its own header would go untested.
  ASSERT_EQ(Get(picture)->status, 200);
  // Pages, API answers, unknown paths, a bad limit and the token's redirect: errors must carry the
  // headers too.
  for (const std::string& path :
       {std::string("/"), std::string("/app.js"), std::string("/app.css"),
        std::string("/api/objects"), std::string("/api/nothing"), std::string("/pictures/x.png"),
        std::string("/api/objects?limit=x"), picture, "/?token=" + token_}) {
    // The second round leaves out the cookie but keeps the right Host, so answers to a browser
    // without the cookie are covered as well. The status differs from path to path and is not
    // compared here.
    for (const bool allowed : {true, false}) {
      const httplib::Result res =
          Get(path, allowed ? Allowed() : httplib::Headers{{"Host", Host()}});
      ASSERT_TRUE(res) << path;
      const std::string policy = res->get_header_value("Content-Security-Policy");
      EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << path;
      // Rules out 'unsafe-inline' and 'unsafe-eval' in any directive of the policy.
      EXPECT_EQ(policy.find("unsafe"), std::string::npos) << path;
      EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff") << path;
      EXPECT_EQ(res->get_header_value("Referrer-Policy"), "no-referrer") << path;
      EXPECT_EQ(res->get_header_value("Cross-Origin-Resource-Policy"), "same-origin") << path;
    }
  }
  const httplib::Result page = Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
}

TEST_F(ServerApi, TheFirstVisitTradesTheTokenForAStrictCookie) {
  // Only the Host is sent, as on a first visit when there is no cookie yet. The client doesn't
  // follow redirects unless told to, so the 303 itself is seen.
  const httplib::Result res = Get("/?token=" + token_, {{"Host", Host()}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 303);
  EXPECT_EQ(res->get_header_value("Location"), "/");
  EXPECT_EQ(res->get_header_value("Set-Cookie"),
            serve::CookieName(port()) + "=" + token_ + "; Path=/; HttpOnly; SameSite=Strict");
  const httplib::Result with_localhost =
      Get("/?token=" + token_, {{"Host", "localhost:" + std::to_string(port())}});
  ASSERT_TRUE(with_localhost);
  EXPECT_EQ(with_localhost->status, 303);
}

TEST_F(ServerApi, ByDefaultEachServerListensOnALoopbackAddressOfItsOwn) {
  // Browsers send a host's cookies to every port of it: on an address of its
  // own, no other local server is sent this server's cookie.
  const std::string db = folder_->path() + "/index.sqlite";
  // The empty address leaves the choice to each server. Both run at the same time, over the index
  // the suite's server also has open.
  const RunningServer first(db, ""), second(db, "");
  for (const RunningServer* server : {&first, &second}) {
    const std::string& address = server->listen();
    // rfind with position 0 can match only at the start, so this is a test for the prefix "127.".
    EXPECT_EQ(address.rfind("127.", 0), 0u) << address;
    EXPECT_NE(address, "127.0.0.1");
    const httplib::Result res = server->Get("/api/filters");
    ASSERT_TRUE(res) << address;
    EXPECT_EQ(res->status, 200) << address;
    // Nothing of it on 127.0.0.1.
    httplib::Client elsewhere("127.0.0.1", server->port());
    // A Result is false when no answer came at all. Even a refusal with an error status would make
    // it true and fail the test.
    EXPECT_FALSE(elsewhere.Get("/api/filters", server->Allowed())) << address;
  }
  EXPECT_NE(first.listen(), second.listen());
}

// A second server on the address and port of one that runs is refused at
// once, instead of sharing the port and answering half the browser's requests.
TEST_F(ServerApi, APortInUseIsRefused) {
  const std::string db = folder_->path() + "/index.sqlite";
  const RunningServer first(db, "127.0.0.1");
  serve::ServerOptions options;
  options.db = db;
  options.listen = "127.0.0.1";
  options.port = first.port();
  // Only Bind is called: the port must be refused there, before Run could take any request.
  serve::AppServer second(options, nullptr);
  std::string error;
  EXPECT_FALSE(second.Bind(error));
  EXPECT_EQ(error, "port " + std::to_string(first.port()) + " is in use on 127.0.0.1");
  // The failed Bind must leave the running server answering as before.
  const httplib::Result res = first.Get("/api/filters");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

TEST(ServerSearch, TheTotalCountsEachObjectOnceAsFindDoes) {
  // Words that come back in an object's name and description, and more than
  // once in each.
  TempFolder folder;
  const std::string tree = folder.path() + "/tree";
  std::filesystem::create_directories(tree);
  ASSERT_TRUE(fixture::WriteFile(
      tree + "/oak.iff", FurnitureFile({{"Oak Oak Bench", 10, 1, 1, 1, "Oak, oak and more oak."},
                                        {"Oak Chest", 20, 1, 1, 2, "An oak chest of oak."},
                                        {"Pine Bench", 30, 1, 1, 3, "A bench, not oak."}})));
  const std::string db = folder.path() + "/index.sqlite";
  // Index must succeed first, as both the server and Find read what it wrote.
  ASSERT_EQ(Index({tree}, db).status, 0);
  const RunningServer server(db);
  // In the first object "oak" stands twice in the name and three times in the description. A total
  // counting occurrences instead of objects would come out too high. The last two queries repeat a
  // word, which must not raise the count either.
  for (const std::string q : {"oak", "bench", "oak%20bench", "oak%20oak", "bench%20oak%20oak"}) {
    const nlohmann::json answer = server.GetJson("/api/objects?q=" + q);
    std::vector<std::string> words;
    std::string text = q;
    // Splits at each encoded space: "oak%20bench" gives "oak", then 3 + 3 characters are erased
    // and "bench" is left for the push after the loop. Find takes the words apart, not as one
    // text.
    for (size_t at; (at = text.find("%20")) != std::string::npos;) {
      words.push_back(text.substr(0, at));
      text.erase(0, at + 3);
    }
    words.push_back(text);
    const CommandResult found = Find(db, words);
    ASSERT_EQ(found.status, 0) << q << ": " << found.err;
    // Find prints one line for each object, so its newlines are the number of matches.
    const auto lines = static_cast<int64_t>(std::count(found.out.begin(), found.out.end(), '\n'));
    EXPECT_EQ(answer.at("total").get<int64_t>(), lines) << q;
    // No limit is sent, so with at most three matches the page must hold them all.
    EXPECT_EQ(static_cast<int64_t>(answer.at("objects").size()), lines) << q;
  }
}

// Folders and files named in Greek and Japanese: their cards and the list of
// files name them as the disk does, in UTF-8 (on Windows too, whose names
// are UTF-16), and a card's picture is served as any other.
TEST(ServerNames, CardsOfFilesNamedInGreekAndJapaneseNameThemAsTheDiskDoes) {
  TempFolder folder;
  const std::string tree = folder.path() + "/tree";
  struct Case {
    std::string folder, file, object;
  };
  const Case cases[] = {
      {"家具", "椅子.iff", "Maple Chair"},
      {"έπιπλα", "καρέκλα.iff", "Birch Chair"},
      {"mixed", "Ωραίο 椅子.iff", "Cedar Chair"},
  };
  int16_t price = 10;
  for (const Case& c : cases) {
    // PathFromText reads the text as UTF-8. A path made straight from a std::string would be read
    // in the system's code page on Windows.
    const std::filesystem::path file = PathFromText(tree + "/" + c.folder + "/" + c.file);
    std::filesystem::create_directories(file.parent_path());
    const fixture::Bytes bytes = FurnitureFile({{c.object, price++, 1, 1, 30}});
    // The stream is a temporary, closed at the end of the statement, so each file is complete
    // before Update reads it. Binary mode keeps Windows from changing newline bytes.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  const std::string db = folder.path() + "/index.sqlite";
  ASSERT_EQ(CountsOf(Update({tree}, db)).added, 3u);
  const RunningServer server(db);
  for (const Case& c : cases) {
    // Searches for the first word alone, such as "Maple": it is in one object only, while "Chair"
    // is in all three, and it has no space to encode.
    const nlohmann::json answer =
        server.GetJson("/api/objects?q=" + c.object.substr(0, c.object.find(' ')));
    ASSERT_EQ(answer.at("objects").size(), 1u) << c.object;
    const std::filesystem::path served =
        PathFromText(answer.at("objects")[0].at("file").get<std::string>());
    EXPECT_EQ(TextOfPath(served.filename()), c.file) << c.object;
    EXPECT_EQ(TextOfPath(served.parent_path().filename()), c.folder) << c.object;
    const httplib::Result picture = server.Get(
        "/pictures/" + answer.at("objects")[0].at("thumbnail").get<std::string>() + ".png");
    ASSERT_TRUE(picture) << c.object;
    EXPECT_EQ(picture->status, 200) << c.object;
  }
  // A set, because the order in which the files are listed doesn't matter here, only that their
  // names are exactly these three.
  std::set<std::string> listed;
  const nlohmann::json files = server.GetJson("/api/files");
  for (const nlohmann::json& file : files.at("files")) {
    listed.insert(TextOfPath(PathFromText(file.at("file").get<std::string>()).filename()));
  }
  EXPECT_EQ(listed, (std::set<std::string>{"椅子.iff", "καρέκλα.iff", "Ωραίο 椅子.iff"}));
}

}  // namespace
}  // namespace vellmora::testing
