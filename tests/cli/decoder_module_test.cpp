// A tool whose picture decoder's module is missing (a broken install) ends
// with exit status 2 and says which module it could not load, whichever
// command first decodes a picture; an index run writes none of the files it
// read without their pictures.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/sample_file.hpp"
#include "tests/cli/tool_run.hpp"

namespace vellmora {
namespace {

using testing::PrivateTool;
using testing::Quoted;
using testing::TempFolder;
using testing::ToolRun;

TEST(DecoderModule, AToolWithoutItsModuleEndsAsABrokenInstall) {
#ifndef VELLMORA_PICTURE_MODULE
  GTEST_SKIP() << "this build's tool has its decoder linked in";
#else
  if (std::filesystem::exists(std::string(VELLMORA_INSTALL_PREFIX) + "/" VELLMORA_MODULE_DIR)) {
    GTEST_SKIP() << "an installed module would be found";
  }
  const PrivateTool tool(/*with_decoder_module=*/false);
  TempFolder files;
  const std::string tree = files.path() + "/tree";
  std::filesystem::create_directories(tree);
  const std::string sample = files.Write("tree/sample.iff", fixture::SampleFile());
  const std::string db = files.path() + "/index.sqlite";
  const std::string commands[] = {
      "list " + Quoted(sample),
      "scan --quiet " + Quoted(tree),
      "index --quiet --db " + Quoted(db) + " " + Quoted(tree),
  };
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const ToolRun run = tool.Run(command);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("vellmora: cannot load the picture decoder " + tool.program().path() +
                                "/../" VELLMORA_MODULE_DIR,
                            0),
              0u)
        << run.err;
  }
  const ToolRun found = tool.Run("find --db " + Quoted(db));
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_EQ(found.out.find('\n'), found.out.size() - 1)
      << "files read without pictures were kept:\n"
      << found.out;
#endif
}

}  // namespace
}  // namespace vellmora
