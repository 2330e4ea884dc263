// An allocation failure in the middle of a load: the reading routines catch
// it, record kFailed and discard the load whole, so that the window never
// shows the previous file's outcome over half-filled tables.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "base/outcome.hpp"
#include "fixtures/fixture_builder.hpp"
#include "reader/object_file.hpp"
#include "reader/object_list.hpp"
#include "reader/parse_iff.hpp"
#include "tests/support/recording_services.hpp"
#include "tests/support/temp_folder.hpp"
#include "ui/headless/headless_services.hpp"

namespace vellmora::hostile {
namespace {

// Where the failure strikes, once armed.
enum class FailAt {
  kObjectCountCaption,  // LoadIFF, once the tables are read, as it shows the count
  kSecondPicture,       // LoadThumbnails, after one picture is in the image list
};

// The recording toolkit and a fixture-bitmap decoder, either of which throws
// std::bad_alloc at the armed point.
class FailingLoader final : public PictureLoader {
 public:
  Picture FromFile(const std::string& path) override { return Decode(inner_.FromFile(path)); }
  Picture FromMemory(std::span<const uint8_t> bytes) override {
    return Decode(inner_.FromMemory(bytes));
  }
  bool armed = false;
  FailAt at = FailAt::kSecondPicture;

 private:
  Picture Decode(Picture picture) {
    if (armed && at == FailAt::kSecondPicture && ++decoded_ == 2) throw std::bad_alloc();
    return picture;
  }
  testing::FixtureBitmapLoader inner_;
  int decoded_ = 0;
};

class FailingServices final : public testing::RecordingServices {
 public:
  explicit FailingServices(FailingLoader& loader) : RecordingServices(loader), loader_(loader) {}
  void ShowObjectCount(const std::string& caption) override {
    if (loader_.armed && loader_.at == FailAt::kObjectCountCaption &&
        caption.starts_with(kObjectCountCaption)) {
      throw std::bad_alloc();
    }
    RecordingServices::ShowObjectCount(caption);
  }

 private:
  FailingLoader& loader_;
};

fixture::Bytes FileWith(int objects) {
  std::vector<fixture::ObjectItem> items;
  std::vector<fixture::CatalogItem> catalogs;
  std::vector<fixture::BitmapItem> bitmaps;
  for (int i = 0; i < objects; ++i) {
    const auto id = static_cast<int16_t>(100 + i);
    items.push_back({"Object" + std::to_string(i), id, 10, 1, 1, id});
    catalogs.push_back({id, "Name", "Description"});
    bitmaps.push_back({id, fixture::Bitmap(4, 4, [](int, int) { return 0x336699u; })});
  }
  return fixture::ObjectFile(items, catalogs, bitmaps);
}

struct FailureCase {
  const char* name;
  FailAt at;
};

class AllocationFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(AllocationFailure, DiscardsTheLoadAfterAGoodOneAndTheNextLoadStartsAfresh) {
  testing::TempFolder program, files;
  FailingLoader loader;
  loader.at = GetParam().at;
  FailingServices services(loader);
  services.SetProgramFolder(program.path());
  ParseIFF reader(services);
  services.on_select = [&](int s) { ShowObject(reader, services, s); };

  const std::string good = files.Write("good.iff", FileWith(2));
  OpenObjectFile(reader, services, good);
  ASSERT_EQ(reader.LoadOutcome.outcome, Outcome::kOk);
  ASSERT_EQ(services.ListCount(), 2);
  ASSERT_EQ(services.ImageListCount(), 2);
  services.log.clear();

  loader.armed = true;
  const std::string failing = files.Write("failing.iff", FileWith(3));
  EXPECT_FALSE(OpenObjectFile(reader, services, failing));

  EXPECT_EQ(reader.LoadOutcome.outcome, Outcome::kFailed);
  EXPECT_EQ(OutcomeText(reader.LoadOutcome),
            "Reading " + failing + " ended early: " + std::bad_alloc().what());
  EXPECT_EQ(reader.ObjectCount, 0);
  EXPECT_EQ(reader.CatalogCount, 0);
  EXPECT_EQ(reader.BitmapCount, 0);
  EXPECT_EQ(services.ListCount(), 0);
  EXPECT_EQ(services.ImageListCount(), 0);
  EXPECT_EQ(services.Picture1(), -1);                          // the details were cleared
  EXPECT_EQ(services.ObjectCountShown(), kObjectListCaption);  // no count of a discarded load
  ASSERT_EQ(services.messages().size(), 1u);
  EXPECT_EQ(services.messages()[0].text, OutcomeText(reader.LoadOutcome));

  loader.armed = false;
  OpenObjectFile(reader, services, good);
  EXPECT_EQ(reader.LoadOutcome.outcome, Outcome::kOk);
  EXPECT_EQ(reader.ObjectCount, 2);
  EXPECT_EQ(services.ImageListCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, AllocationFailure,
                         ::testing::Values(FailureCase{"InLoadIFF", FailAt::kObjectCountCaption},
                                           FailureCase{"InLoadThumbnails", FailAt::kSecondPicture}),
                         [](const auto& info) { return std::string(info.param.name); });

// A decoder whose failure carries a message of its own, made on the heap: the
// reading keeps that message after the exception that held it is gone.
class ThrowingDecoder final : public PictureLoader {
 public:
  Picture FromFile(const std::string&) override { throw Failure(); }
  Picture FromMemory(std::span<const uint8_t>) override { throw Failure(); }
  static std::string Message() {
    return "the decoder gave up on this bitmap, " + std::string(40, 'x');
  }

 private:
  static std::runtime_error Failure() { return std::runtime_error(Message()); }
};

TEST(ReadingFailure, KeepsTheMessageOfTheExceptionThatEndedIt) {
  testing::TempFolder files;
  const std::string path = files.Write("throws.iff", FileWith(1));
  ThrowingDecoder decoder;
  const ObjectFile read = ReadObjectFileAt(path, &decoder);
  EXPECT_EQ(read.outcome.outcome, Outcome::kFailed);
  EXPECT_EQ(read.outcome.reason, ThrowingDecoder::Message());
  EXPECT_TRUE(read.objects.empty());
}

}  // namespace
}  // namespace vellmora::hostile
