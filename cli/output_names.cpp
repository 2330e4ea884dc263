/*
 * Makes names for output files in two separate steps: SafeStem turns a text into an acceptable
 * file stem, and UniqueStems numbers a stem that was already handed out. Both compare names
 * through Folded, which changes ASCII letters only.
 */
#include "cli/output_names.hpp"

#include <algorithm>
#include <array>

#include "base/limits.hpp"

namespace vellmora::cli {

namespace {

// Takes an unsigned char because the bytes of a UTF-8 sequence, negative in a signed char, would
// pass for control characters.
bool Refused(unsigned char c) {
  return c < 0x20 || c == 0x7F ||
         std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string Folded(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; });
  return out;
}

// Names Windows gives to devices, with or without an extension.
bool DeviceName(std::string_view stem) {
  // Only the part before the first dot counts, so "Con.tar.gz" is compared as "con".
  const std::string base = Folded(stem.substr(0, stem.find('.')));
  static const std::array<std::string_view, 4> kPlain = {"con", "prn", "aux", "nul"};
  if (std::find(kPlain.begin(), kPlain.end(), base) != kPlain.end()) return true;
  return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) &&
         base[3] >= '1' && base[3] <= '9';
}

// `text` cut to at most `limit` bytes without splitting a UTF-8 sequence.
std::string_view Cut(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text;
  // Steps back while the first byte left out is a continuation byte. With a limit of 4, "abc" plus
  // a two-byte letter is cut to "abc".
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

std::string SafeStem(std::string_view stem) {
  std::string out(Cut(stem, kMaxStemBytes));
  std::replace_if(
      out.begin(), out.end(), [](char c) { return Refused(static_cast<unsigned char>(c)); }, '_');
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  // Tested after the trimming, which can produce such names: ".." becomes empty and then "_", and
  // "nul. " becomes "nul" and then "_nul".
  if (out.empty() || DeviceName(out)) out.insert(0, "_");
  return out;
}

std::string UniqueStems::Take(const std::string& stem) {
  std::string name = stem;
  // Numbered names enter the set too. After "a", the stem "A" gives "A~2", and a later stem "a~2"
  // gives "a~2~2".
  for (int n = 2; !taken_.insert(Folded(name)).second; ++n) {
    name = stem + "~" + std::to_string(n);
  }
  return name;
}

}  // namespace vellmora::cli
