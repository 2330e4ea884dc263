#pragma once

// Wine's registry files (system.reg, user.reg, userdef.reg in a Wine prefix):
// the text format that wineserver writes, read into keys and values.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vellmora::settings {

struct RegistryValue {
  std::u16string name;        // empty for the key's default value ("@")
  uint32_t type = 0;          // REG_SZ 1, REG_EXPAND_SZ 2, REG_BINARY 3, REG_DWORD 4, ...
  std::vector<uint8_t> data;  // as stored: UTF-16LE text with its zero for "..." and str(N)
};

struct RegistryKey {
  std::u16string path;  // relative to the file's root, components joined by '\'
  bool link = false;    // a symbolic link key ("#link"), target in SymbolicLinkValue
  std::vector<RegistryValue> values;
};

struct WineRegistry {
  std::u16string relative_to;  // the root the paths are relative to, e.g. REGISTRY\Machine
  bool win64 = false;          // "#arch=win64": 32-bit programs see Software\Wow6432Node
  std::vector<RegistryKey> keys;
  // Each key's path folded (FoldCase) to the first key of that path, for
  // lookups without regard to case. Built once by ParseWineRegistry, so that
  // every path that one lookup tries (the Wow6432Node path, the plain one,
  // the targets of links) uses the same parse and the same index.
  std::unordered_map<std::u16string, size_t> index;
};

// Parses the text of a registry file and indexes its keys. Lines that do not
// parse are skipped; a text without the "WINE REGISTRY Version 2" header
// gives an empty registry.
WineRegistry ParseWineRegistry(std::string_view text);

// Decodes one escaped string of the file (the text between the delimiters):
// \\ \" \n \r \t \a \b \e \f \v, octal \0 to \377, \xN to \xNNNN; other
// characters are UTF-8.
std::u16string UnescapeRegistryText(std::string_view text);

// The values of the key at `path` (components separated by one or more '\',
// compared without regard to case), following link keys that point into the
// same file. Returns false when there is no such key. A key that exists only
// as the parent of other keys has no values.
bool FindRegistryKey(const WineRegistry& registry, std::u16string_view path,
                     std::vector<RegistryValue>& values);

}  // namespace vellmora::settings
