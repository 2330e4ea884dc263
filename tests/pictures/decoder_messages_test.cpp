// The decoder's messages never reach stderr once the tool has routed them
// through our handler: the QtGui readers' warnings, from several threads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QtGlobal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "pictures/platform_loader.hpp"
#include "tests/support/temp_folder.hpp"

namespace vellmora {
namespace {

// What `emit` writes to the process's stderr.
template <typename Emit>
std::string StderrOf(Emit emit) {
  testing::TempFolder folder;
  const std::string path = folder.path() + "/stderr";
  std::fflush(stderr);
  const int saved = dup(2);
  FILE* file = std::fopen(path.c_str(), "w");
  dup2(fileno(file), 2);
  emit();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::fclose(file);
  return testing::ReadAll(path);
}

void WarnFromThreads() {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      qWarning("libpng error: IHDR: CRC error (thread %d)", t);
      qCritical("QBuffer::seek: Invalid pos: %d", -t);
      qDebug("qt.gui.imageio.jpeg: Corrupt JPEG data");
    });
  }
  for (std::thread& thread : threads) thread.join();
}

TEST(DecoderMessages, ReachStderrOnlyWithoutOurHandler) {
  // Without it, Qt's own handler writes them: what the tool once printed.
  EXPECT_NE(StderrOf(WarnFromThreads), "");
  KeepDecoderMessagesOffStderr();
  EXPECT_EQ(StderrOf(WarnFromThreads), "");
}

}  // namespace
}  // namespace vellmora
