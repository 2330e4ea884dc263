// QtGui's picture decoder as a module of its own, which the tool loads when
// it first decodes a picture (cli/picture_module.cpp): QtGui and the nearly
// forty libraries it brings take 30 ms to load, which a command that decodes
// no picture (find, an index run with nothing new) then does not pay.
#include <cstdint>

#include "pictures/qt_messages.hpp"
#include "pictures/qt_picture_loader.hpp"

extern "C" {

// A new decoder whose pixel buffers hold `fill` before decoding; the caller
// owns it.
__attribute__((visibility("default"))) vellmora::PictureLoader* vellmora_new_qt_picture_loader(
    uint8_t fill) {
  return new vellmora::QtPictureLoader(fill);
}

__attribute__((visibility("default"))) void vellmora_keep_qt_messages_off_stderr() {
  vellmora::InstallQtMessageHandler();
}
}
