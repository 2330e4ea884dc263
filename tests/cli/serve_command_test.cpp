// `vellmora serve` as a user starts it: an address nobody can read ends it
// at once, and --open keeps the desktop opener's own noise off the terminal,
// telling only its failure.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <httplib.h>

#include "serve/request_guard.hpp"
#include "tests/cli/index_commands_fixture.hpp"
#include "tests/cli/tool_run.hpp"

namespace vellmora::testing {
namespace {

class ServeCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(tree_);
    ASSERT_TRUE(fixture::WriteFile(tree_ + "/chair.iff", FurnitureFile({{"Oak Chair", 120}})));
    ASSERT_EQ(Index({tree_}, db_).status, 0);
  }

  // A stand-in for xdg-open that prints what openers print, and ends with
  // `status`.
  void FakeOpener(int status) {
    const std::string path = bin_.path() + "/xdg-open";
    std::ofstream(path) << "#!/bin/sh\necho 'www-browser: not found' >&2\necho 'noise'\nexit "
                        << status << "\n";
    ::chmod(path.c_str(), 0755);
  }

  // The server started with --open and ended by `signal` (Ctrl+C unless
  // told) after two seconds.
  ToolRun ServeAndOpen(const std::string& signal = "INT") {
    return RunTool("/usr/bin/env",
                   "PATH=" + Quoted(bin_.path()) + ":\"$PATH\" XDG_RUNTIME_DIR=" +
                       Quoted(runtime_.path()) + " timeout --preserve-status -s " + signal + " 2 " +
                       Quoted(VELLMORA_TOOL) + " serve --db " + Quoted(db_) + " --open",
                   scratch_.path());
  }

  TempFolder folder_, bin_, scratch_, runtime_;
  const std::string tree_ = folder_.path() + "/tree";
  const std::string db_ = folder_.path() + "/index.sqlite";
};

TEST_F(ServeCommand, AnAddressThatCannotBeWrittenEndsTheServer) {
  // Bounded: a server that went on serving would never end by itself.
  const ToolRun run =
      RunTool("/usr/bin/timeout", "10 " + Quoted(VELLMORA_TOOL) + " serve --db " + Quoted(db_),
              scratch_.path(), {}, "/dev/full");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vellmora serve: cannot write the address to standard output\n");
}

TEST_F(ServeCommand, TheOpenersNoiseStaysOffTheTerminalAndOnlyItsFailureIsTold) {
  FakeOpener(0);
  const ToolRun opened = ServeAndOpen();
  EXPECT_EQ(opened.status, 0) << opened.err;
  EXPECT_EQ(opened.err, "");
  EXPECT_EQ(opened.out.rfind("http://127.", 0), 0u) << opened.out;

  FakeOpener(4);
  const ToolRun failed = ServeAndOpen();
  EXPECT_EQ(failed.status, 0) << failed.err;
  EXPECT_EQ(failed.err,
            "vellmora serve: xdg-open could not open a browser; open the address above by hand\n");
}

// Ctrl+C, a kill and the terminal closed under it (a hang-up) all end the
// server at once and cleanly: status 0, the page it opened through removed.
TEST_F(ServeCommand, EachWayOfEndingItEndsItCleanly) {
  FakeOpener(0);
  for (const char* signal : {"INT", "TERM", "HUP"}) {
    SCOPED_TRACE(signal);
    const ToolRun run = ServeAndOpen(signal);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(std::filesystem::is_empty(runtime_.path()));
  }
}

// Listening where other machines may reach it, the server answers to the
// names given with --allow-host beside its own, and to no other; a name
// with a port or a space is refused before anything starts.
TEST_F(ServeCommand, AnswersTheNamesAllowedAndNoOthers) {
  const std::string serve = Quoted(VELLMORA_TOOL) + " serve --db " + Quoted(db_) +
                            " --listen 127.0.0.1 --allow-host example.test";
  // Ends by itself after three seconds, however the test goes.
  const std::unique_ptr<FILE, int (*)(FILE*)> out(
      ::popen(("timeout --preserve-status -s INT 3 " + serve + " 2>/dev/null").c_str(), "r"),
      ::pclose);
  ASSERT_NE(out, nullptr);
  char line[512] = {};
  const bool said = std::fgets(line, sizeof line, out.get()) != nullptr;
  const std::string address = said ? line : "";
  // http://127.0.0.1:PORT/?token=TOKEN
  const std::string start = "http://127.0.0.1:";
  const size_t slash = address.find("/?token=");
  ASSERT_TRUE(address.starts_with(start) && slash != std::string::npos) << address;
  const int port = std::stoi(address.substr(start.size(), slash - start.size()));
  std::string token = address.substr(slash + 8);
  while (!token.empty() && token.back() == '\n') token.pop_back();
  const std::string cookie = serve::CookieName(port) + "=" + token;
  struct Case {
    std::string host;
    int status;
  };
  const Case cases[] = {
      {"example.test:" + std::to_string(port), 200},
      {"EXAMPLE.test:" + std::to_string(port), 200},
      {"127.0.0.1:" + std::to_string(port), 200},
      {"other.test:" + std::to_string(port), 403},
      {"example.test", 403},
      {"example.test:" + std::to_string(port + 1), 403},
  };
  httplib::Client client("127.0.0.1", port);
  for (const Case& c : cases) {
    const httplib::Result res = client.Get("/api/objects", {{"Host", c.host}, {"Cookie", cookie}});
    ASSERT_TRUE(res) << c.host;
    EXPECT_EQ(res->status, c.status) << c.host;
  }

  for (const char* wrong : {"example.test:8080", "example test", "example.test/", "a_b.test", ""}) {
    // Bounded: a name taken by mistake would start a server that never ends.
    const ToolRun run = RunTool("/usr/bin/timeout",
                                "10 " + Quoted(VELLMORA_TOOL) + " serve --db " + Quoted(db_) +
                                    " --listen 127.0.0.1 --allow-host " + Quoted(wrong),
                                scratch_.path());
    EXPECT_EQ(run.status, 2) << wrong;
    EXPECT_EQ(run.out, "") << wrong;
    EXPECT_EQ(run.err, "vellmora serve: --allow-host " + std::string(wrong) +
                           " is no host name or address (without a port)\n");
  }
}

}  // namespace
}  // namespace vellmora::testing
