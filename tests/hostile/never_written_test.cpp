// An object file is only ever read: after opening it and selecting every
// object its bytes and modification time are unchanged, and (on Linux) the
// kernel saw no write, attribute change or close after writing on it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/fixture_builder.hpp"
#include "fixtures/sample_file.hpp"
#include "fuzz/open_sequence.hpp"
#include "tests/support/recording_services.hpp"
#include "tests/support/temp_folder.hpp"

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace vellmora::hostile {
namespace {

namespace fs = std::filesystem;

// Watches one file for every kind of change; Changes() tells what was seen.
class ChangeWatch {
 public:
  explicit ChangeWatch(const std::string& path) {
#ifdef __linux__
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) {
      inotify_add_watch(fd_, path.c_str(),
                        IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF);
    }
#else
    (void)path;
#endif
  }
  ~ChangeWatch() {
#ifdef __linux__
    if (fd_ >= 0) close(fd_);
#endif
  }
  bool Works() const {
    return fd_ >= 0;
  }
  // The names of the kinds of change seen since the watch began.
  std::vector<std::string> Changes() {
    std::vector<std::string> seen;
#ifdef __linux__
    alignas(inotify_event) char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
      for (char* at = buffer; at < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->mask & IN_MODIFY) seen.push_back("written");
        if (event->mask & IN_ATTRIB) seen.push_back("attributes changed");
        if (event->mask & IN_CLOSE_WRITE) seen.push_back("opened for writing");
        if (event->mask & (IN_MOVE_SELF | IN_DELETE_SELF)) seen.push_back("moved or deleted");
        at += sizeof(inotify_event) + event->len;
      }
    }
#endif
    return seen;
  }

 private:
  int fd_ = -1;
};

fixture::Bytes NotAPicture() {
  return fixture::TextBytes("this is no picture at all");
}

// Entries that point at the header, into the map and at the last byte.
fixture::Bytes StrayOffsets() {
  fixture::IffFile file;
  const int32_t end_guess = 4096;
  file.AddMap({fixture::TypeList("OBJD", {{0, 1, "Head", {}}, {end_guess, 2, "End", {}}}),
               fixture::TypeList("CTSS", {{64, 1, "", {}}}),
               fixture::TypeList("BMP_", {{64, 1, "", {}}, {end_guess, 2, "", {}}})});
  file.bytes().resize(static_cast<size_t>(end_guess) + 1, 0x41);
  return file.bytes();
}

struct WriteCase {
  const char* name;
  fixture::Bytes bytes;
  bool in_program_folder;  // the object file lies in the program folder itself
};

std::ostream& operator<<(std::ostream& out, const WriteCase& c) {
  return out << c.name;
}

class ObjectFileNeverWritten : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ObjectFileNeverWritten, AfterOpeningAndSelectingEveryObject) {
  testing::TempFolder program, files;
  const testing::TempFolder& home = GetParam().in_program_folder ? program : files;
  const std::string path = home.Write("object.iff", GetParam().bytes);
  // A modification time far in the past: any write would move it to now.
  // Whole seconds, which every file system keeps exactly.
  const auto past = std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now() -
                                                             std::chrono::hours(24 * 365 * 20));
  fs::last_write_time(path, past);
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  ChangeWatch watch(path);
  testing::FixtureBitmapLoader loader;
  // Opened twice, as a user opening the same file again would.
  EXPECT_EQ(CheckOpenSequence(path, program.path(), loader), std::vector<std::string>{});
  EXPECT_EQ(CheckOpenSequence(path, program.path(), loader), std::vector<std::string>{});

  EXPECT_EQ(fs::last_write_time(path), past);
  if (watch.Works()) {
    EXPECT_EQ(watch.Changes(), std::vector<std::string>{});
  }
  // Writable again, so that the folder can be removed on every system.
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ObjectFileNeverWritten,
    ::testing::Values(WriteCase{"Sample", fixture::SampleFile(), false},
                      WriteCase{"SampleInTheProgramFolder", fixture::SampleFile(), true},
                      WriteCase{
                          "PicturesThatDoNotLoad",
                          fixture::ObjectFile({{"Crate", 1, 5, 1, 1, 7}}, {{7, "Crate", "Wooden."}},
                                              {{7, NotAPicture()}, {8, {}}}),
                          true},
                      WriteCase{"StrayOffsets", StrayOffsets(), true}),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace vellmora::hostile
