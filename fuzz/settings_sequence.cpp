/*
 * Feeds one text to the settings readers twice, first in memory and then from disk. The in-memory
 * pass calls the parsers and lookups just to run them and checks none of their results. The second
 * pass writes the text to the prefix folder as system.reg and as settings.ini, reads both with
 * ReadRegValue through a new WineProvider each, and records findings. Both files must be written
 * before the providers read.
 */
#include "fuzz/settings_sequence.hpp"

#include <variant>

#include "fixtures/fixture_builder.hpp"
#include "fuzz/findings.hpp"
#include "settings/profile_file.hpp"
#include "settings/provider.hpp"
#include "settings/read_value.hpp"
#include "settings/wine_provider.hpp"
#include "settings/wine_registry.hpp"

namespace vellmora::hostile {

namespace {

using namespace vellmora::settings;

// Counts the bytes that are not continuation bytes (10xxxxxx). The five bytes of "Caf\xC3\xA9"
// give 4.
size_t CodePoints(std::string_view utf8) {
  size_t count = 0;
  for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
  return count;
}

// The first `depth` components of a key path, as deep as the program's own
// lookups go ("Software\Maxis\The Sims").
std::u16string_view Head(std::u16string_view path, int depth) {
  // With depth 2, "A\B\C" is cut at its second backslash and gives "A\B". A path with fewer
  // separators comes back whole. The result points into the argument, which must outlive it.
  size_t from = 0;
  for (int i = 1; i <= depth; ++i) {
    const size_t cut = path.find(u'\\', from);
    if (cut == std::u16string_view::npos) break;
    if (i == depth) return path.substr(0, cut);
    from = cut + 1;
  }
  return path;
}

// The registry parser and the key lookup on the text itself: the paths of
// the file's own keys, cut to the depth that the program looks up.
void ParseAsRegistry(std::string_view text) {
  const WineRegistry registry = ParseWineRegistry(text);
  std::vector<RegistryValue> values;
  for (const RegistryKey& key : registry.keys) {
    // The cut keeps a key nested thousands of levels deep from being looked up at its full depth.
    FindRegistryKey(registry, Head(key.path, 4), values);
    for (const RegistryValue& value : key.values) QueryBytes(value);
  }
  FindRegistryKey(registry, u"Software\\Maxis\\The Sims", values);
  UnescapeRegistryText(text);
}

void ParseAsProfile(std::string_view text) {
  for (std::string_view section : {"Settings", "", "The Sims"}) {
    if (const auto value = FindProfileValue(text, section, "InstallPath")) {
      ProfileIntFromText(*value);
    }
  }
  // The whole text is also converted as a number, so the conversion runs even when no section
  // holds the value.
  ProfileIntFromText(text);
}

// The start-up read of the installation folder, and the other letters.
void ReadFromRegistry(const std::string& prefix, Findings& f) {
  // One provider serves all four letters, so a key left open by one read still shows in the count
  // after the next.
  WineProvider provider(prefix);
  for (const char* letter : {"S", "B", "D", "X"}) {
    const RegValue fallback = std::string("No Name");
    // Starts out different from the fallback, so equality after a failed read shows that the
    // default was really stored.
    RegValue slot;
    const int32_t status = ReadRegValue(provider, "HKLM", "Software\\Maxis\\The Sims\\",
                                        "InstallPath", letter, fallback, slot);
    f.Expect(provider.OpenKeyCount() == 0, "a registry read left a key open");
    f.Expect(status != kStatusNotCalled, "HKLM was not taken for a registry root");
    f.Expect(status == kErrorSuccess || slot == fallback, "a failed read changed the slot");
  }
}

// The file's path takes the place of the registry root and the section that of the key. Status 0
// is demanded even if the text has no such value.
void ReadFromProfile(const std::string& prefix, const std::string& file, Findings& f) {
  WineProvider provider(prefix);
  for (const char* letter : {"S", "D"}) {
    RegValue slot;
    const int32_t status = ReadRegValue(provider, file, "Settings", "InstallPath", letter,
                                        std::string("No Name"), slot);
    f.Expect(status == kErrorSuccess, "a profile read did not end with status 0");
    if (const auto* text = std::get_if<std::string>(&slot)) {
      // Counts characters, since a text within the limit may take more bytes than that in UTF-8.
      f.Expect(CodePoints(*text) <= kProfileBufferSize - 1, "a profile text longer than 254");
    }
  }
}

}  // namespace

std::vector<std::string> CheckSettingsReads(std::string_view text, const std::string& prefix) {
  Findings f;
  ParseAsRegistry(text);
  ParseAsProfile(text);

  const fixture::Bytes bytes(text.begin(), text.end());
  const std::string profile = prefix + "/settings.ini";
  // Returning here keeps the reads from running on files that an earlier call left in the same
  // folder.
  if (!fixture::WriteFile(prefix + "/system.reg", bytes) || !fixture::WriteFile(profile, bytes)) {
    f.Expect(false, "the settings files could not be written to " + prefix);
    return f.Take();
  }
  ReadFromRegistry(prefix, f);
  ReadFromProfile(prefix, profile, f);
  return f.Take();
}

}  // namespace vellmora::hostile
