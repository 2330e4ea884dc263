/*
 * Implements the provider interface without touching the platform: opening any key fails with the
 * not-found code, so a registry read ends there and the result slot keeps its default.
 */
#include "provider.hpp"

namespace vellmora::settings {

namespace {

// Reports every key as missing until the platform providers are in.
class MissingKeyProvider final : public Provider {
 public:
  int32_t OpenKey(uint32_t, const std::string&, KeyHandle&) override { return kErrorFileNotFound; }
  int32_t QueryValue(KeyHandle, const std::string&, uint8_t*, uint32_t&) override {
    return kErrorFileNotFound;
  }
  int32_t CloseKey(KeyHandle) override { return kErrorSuccess; }
  uint32_t ProfileString(const std::string&, const std::string&, const std::string&, char* buffer,
                         uint32_t size, const std::string&) override {
    // With a zero size there is no room even for the terminator, so the buffer stays untouched.
    if (size > 0) buffer[0] = '\0';
    return 0;
  }
  uint32_t ProfileInt(const std::string&, const std::string&, int32_t,
                      const std::string&) override {
    return 0;
  }
  // Empty text makes RootKeyFromName answer kRootUnknown for names outside its table, so
  // ReadRegValue returns before any profile call.
  std::string FindFile(const std::string&) override { return {}; }
};

}  // namespace

Provider& PlatformProvider() {
  static MissingKeyProvider provider;
  return provider;
}

}  // namespace vellmora::settings
