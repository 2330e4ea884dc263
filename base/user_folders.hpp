#pragma once

// The user's own folders where the program keeps what it makes for them: the
// collection index, which can always be made again (a cache), and the choices
// it remembers. Linux follows the XDG base folders ($XDG_CACHE_HOME or
// ~/.cache, $XDG_CONFIG_HOME or ~/.config); Windows keeps both in the local
// application data folder, which does not roam to other machines.

#include <string>

namespace vellmora {

enum class UserFolder {
  kCache,     // what can be made again: the index
  kSettings,  // what the user chose: the downloads folder of `serve --downloads`
};

// The program's folder of that kind (".../vellmora", UTF-8), not made here;
// empty when the environment names none (no HOME, say).
std::string ProgramUserFolder(UserFolder kind);

}  // namespace vellmora
