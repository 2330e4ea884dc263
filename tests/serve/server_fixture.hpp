#pragma once

// A small index served in-process on a free port of 127.0.0.1, and requests
// to it carrying the token and the right Host, or not.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "serve/app_server.hpp"
#include "serve/request_guard.hpp"
#include "serve/token.hpp"
#include "tests/index/index_fixture.hpp"

namespace vellmora::testing {

// The served collection: rooms 1 kitchen, 2 bedroom; types 1 seating,
// 2 surfaces. Seven objects; one file copied; one file rejected; one
// object named as markup.
inline void WriteCollection(const std::string& tree) {
  std::filesystem::create_directories(tree);
  auto put = [&](const std::string& name, const std::vector<Furniture>& items) {
    ASSERT_TRUE(fixture::WriteFile(tree + "/" + name, FurnitureFile(items)));
  };
  put("a-kitchen.iff", {{"Oak Chair", 120, 1, 1, 10}, {"Oak Table", 300, 1, 2, 11}});
  put("b-bedroom.iff", {{"Bed", 900, 2, 4, 12, "Sleeps two."}, {"Pine Stool", 55, 2, 1, 15}});
  put("c-odd.iff", {{"<img src=x onerror=alert(1)>", 7, 1, 1, 16}, {"Lamp", 40, 0, 0, 17}});
  std::filesystem::copy_file(tree + "/b-bedroom.iff", tree + "/b-bedroom-copy.iff");
  ASSERT_TRUE(fixture::WriteFile(tree + "/d-rejected.iff", fixture::Bytes{'n', 'o', 'p', 'e'}));
}

class ServedIndex : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder();
    const std::string tree = folder_->path() + "/tree";
    WriteCollection(tree);
    const std::string db = folder_->path() + "/index.sqlite";
    ASSERT_EQ(Index({tree}, db).status, 1);  // the rejected file
    serve::ServerOptions options;
    options.db = db;
    options.token = serve::NewToken();
    options.threads = 4;
    options.read_timeout_seconds = 1;
    token_ = options.token;
    server_ = new serve::AppServer(options, nullptr);
    std::string error;
    ASSERT_TRUE(server_->Bind(error)) << error;
    runner_ = new std::thread([] { server_->Run(); });
  }
  static void TearDownTestSuite() {
    server_->Stop();
    runner_->join();
    delete runner_;
    delete server_;
    delete folder_;
  }

  static int port() { return server_->port(); }
  static std::string Host() { return "127.0.0.1:" + std::to_string(port()); }
  static std::string Cookie() { return serve::CookieName(port()) + "=" + token_; }

  // A request as the app's page makes it: the right Host and the cookie.
  static httplib::Headers Allowed() { return {{"Host", Host()}, {"Cookie", Cookie()}}; }

  static httplib::Result Get(const std::string& path, const httplib::Headers& headers = Allowed()) {
    httplib::Client client("127.0.0.1", port());
    client.set_read_timeout(10, 0);
    return client.Get(path.c_str(), headers);
  }

  // The JSON of a request that must succeed.
  static nlohmann::json GetJson(const std::string& path) {
    const httplib::Result res = Get(path);
    EXPECT_TRUE(res) << path;
    if (!res) return nullptr;
    EXPECT_EQ(res->status, 200) << path << " " << res->body;
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
    return nlohmann::json::parse(res->body);
  }

  static inline TempFolder* folder_ = nullptr;
  static inline serve::AppServer* server_ = nullptr;
  static inline std::thread* runner_ = nullptr;
  static inline std::string token_;
};

}  // namespace vellmora::testing
