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
#include "tests/cli/index_commands_fixture.hpp"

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

// A server on a free port of 127.0.0.1 over the index at `db`, running on a
// thread of its own until the object goes.
class RunningServer {
 public:
  // On 127.0.0.1 unless `listen` names another address ("": the server's
  // own choice).
  explicit RunningServer(const std::string& db, const std::string& listen = "127.0.0.1") {
    serve::ServerOptions options;
    options.db = db;
    options.listen = listen;
    options.token = serve::NewToken();
    options.threads = 4;
    options.read_timeout_seconds = 1;
    options.header_timeout_seconds = 1;
    options.query_seconds = 1;
    token_ = options.token;
    server_ = std::make_unique<serve::AppServer>(options, nullptr);
    std::string error;
    bound_ = server_->Bind(error);
    EXPECT_TRUE(bound_) << error;
    if (bound_) runner_ = std::thread([this] { server_->Run(); });
  }
  ~RunningServer() {
    server_->Stop();
    if (runner_.joinable()) runner_.join();
  }
  RunningServer(const RunningServer&) = delete;
  RunningServer& operator=(const RunningServer&) = delete;

  int port() const { return server_->port(); }
  const std::string& listen() const { return server_->listen(); }
  std::string Host() const { return listen() + ":" + std::to_string(port()); }
  const std::string& token() const { return token_; }
  std::string Cookie() const { return serve::CookieName(port()) + "=" + token_; }

  // A request as the app's page makes it: the right Host and the cookie.
  httplib::Headers Allowed() const { return {{"Host", Host()}, {"Cookie", Cookie()}}; }

  httplib::Result Get(const std::string& path, const httplib::Headers& headers) const {
    httplib::Client client(listen(), port());
    client.set_read_timeout(10, 0);
    return client.Get(path.c_str(), headers);
  }
  httplib::Result Get(const std::string& path) const { return Get(path, Allowed()); }

  // The JSON of a request that must succeed.
  nlohmann::json GetJson(const std::string& path) const {
    const httplib::Result res = Get(path);
    EXPECT_TRUE(res) << path;
    if (!res) return nullptr;
    EXPECT_EQ(res->status, 200) << path << " " << res->body;
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
    return nlohmann::json::parse(res->body);
  }

 private:
  std::unique_ptr<serve::AppServer> server_;
  std::thread runner_;
  std::string token_;
  bool bound_ = false;
};

class ServedIndex : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder();
    const std::string tree = folder_->path() + "/tree";
    WriteCollection(tree);
    const std::string db = folder_->path() + "/index.sqlite";
    ASSERT_EQ(CountsOf(Update({tree}, db)).rejected, 1u);  // the rejected file
    server_ = new RunningServer(db);
    token_ = server_->token();
  }
  static void TearDownTestSuite() {
    delete server_;
    delete folder_;
  }

  static int port() { return server_->port(); }
  static std::string Host() { return server_->Host(); }
  static std::string Cookie() { return server_->Cookie(); }
  static httplib::Headers Allowed() { return server_->Allowed(); }
  static httplib::Result Get(const std::string& path, const httplib::Headers& headers = Allowed()) {
    return server_->Get(path, headers);
  }
  static nlohmann::json GetJson(const std::string& path) { return server_->GetJson(path); }

  static inline TempFolder* folder_ = nullptr;
  static inline RunningServer* server_ = nullptr;
  static inline std::string token_;
};

}  // namespace vellmora::testing
