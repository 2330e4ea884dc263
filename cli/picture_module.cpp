// The picture decoder of the tool: QtGui's, from a module loaded when the
// first picture is decoded, so that the commands that decode none start
// without QtGui and the nearly forty libraries it brings (30 ms of every
// start).
// The tool's CMake target links this file instead of the pictures library's
// definitions (vellmora::platform_decoder), which link QtGui in.
#include <dlfcn.h>

#include <cstdint>
#include <memory>
#include <string>

#include "base/program_folder.hpp"
#include "pictures/platform_loader.hpp"

namespace vellmora {

namespace {

// Where the module lies: in VELLMORA_MODULE_DIR from the folder above the
// executable's (bin/ once installed, cli/ in the build folder); else from
// the install prefix, for a tool copied elsewhere.
constexpr const char* kModuleName = "/" VELLMORA_MODULE_DIR "/qt-pictures.so";

void* OpenModule(std::string& tried) {
  tried = ExecutableFolder() + "/.." + kModuleName;
  if (void* handle = ::dlopen(tried.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
  const std::string installed = std::string(VELLMORA_INSTALL_PREFIX) + kModuleName;
  tried += " or " + installed;
  return ::dlopen(installed.c_str(), RTLD_NOW | RTLD_LOCAL);
}

struct Module {
  PictureLoader* (*new_loader)(uint8_t fill) = nullptr;
  void (*keep_messages_off_stderr)() = nullptr;
};

bool messages_off_stderr = false;

DecoderHealth health;

// Loaded once, by the first thread to decode. A tool without its decoder
// would show every picture as missing: the failure is recorded for the
// command and main() (DecoderHealth), and every picture then reads as null.
const Module& LoadedModule() {
  static const Module module = [] {
    std::string path;
    void* handle = OpenModule(path);
    Module loaded;
    if (handle) {
      loaded.new_loader = reinterpret_cast<PictureLoader* (*)(uint8_t)>(
          ::dlsym(handle, "vellmora_new_qt_picture_loader"));
      loaded.keep_messages_off_stderr =
          reinterpret_cast<void (*)()>(::dlsym(handle, "vellmora_keep_qt_messages_off_stderr"));
    }
    if (!loaded.new_loader || !loaded.keep_messages_off_stderr) {
      const char* why = ::dlerror();
      health.reason =
          "cannot load the picture decoder " + path + ": " + (why ? why : "not a decoder module");
      health.broken.store(true, std::memory_order_release);
      return Module{};
    }
    if (messages_off_stderr) loaded.keep_messages_off_stderr();
    return loaded;
  }();
  return module;
}

// A decoder of the module's; one that decodes nothing when it did not load.
std::unique_ptr<PictureLoader> NewLoader(uint8_t fill) {
  const Module& module = LoadedModule();
  if (!module.new_loader) return std::make_unique<NullPictureLoader>();
  return std::unique_ptr<PictureLoader>(module.new_loader(fill));
}

// Stands for the module's decoder until the first picture.
class OnDemandLoader final : public PictureLoader {
 public:
  Picture FromFile(const std::string& path) override { return Loaded().FromFile(path); }
  Picture FromMemory(std::span<const uint8_t> bytes) override { return Loaded().FromMemory(bytes); }

 private:
  PictureLoader& Loaded() {
    static const std::unique_ptr<PictureLoader> loader(NewLoader(0));
    return *loader;
  }
};

}  // namespace

PictureLoader& PlatformPictureLoader() {
  static OnDemandLoader loader;
  return loader;
}

bool PlatformDecodesPictures() {
  return true;
}

std::unique_ptr<PictureLoader> MakePlatformPictureLoader(uint8_t fill) {
  return NewLoader(fill);
}

// Called at start, before any thread: the handler goes in with the module.
void KeepDecoderMessagesOffStderr() {
  messages_off_stderr = true;
}

const DecoderHealth& PlatformDecoderHealth() {
  return health;
}

}  // namespace vellmora
