#include "cli/downloads_folder.hpp"

#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <system_error>
#include <vector>

#include "base/path_text.hpp"
#include "base/user_folders.hpp"
#include "base/whole_file.hpp"
#include "cli/picture_pass.hpp"

namespace vellmora::cli {

namespace fs = std::filesystem;

namespace {

// A path is far shorter; a longer file is no choice of ours.
constexpr int64_t kMaxRememberedBytes = 64 * 1024;

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(PathFromText(path), ec);
}

// The answer as a path: without the spaces around it and without the quotes
// that a console puts around a dropped folder whose name has spaces.
std::string Unquoted(std::string line) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!line.empty() && blank(line.back())) line.pop_back();
  size_t start = 0;
  while (start < line.size() && blank(line[start])) ++start;
  line.erase(0, start);
  for (const char quote : {'"', '\''}) {
    if (line.size() >= 2 && line.front() == quote && line.back() == quote) {
      return line.substr(1, line.size() - 2);
    }
  }
  return line;
}

std::optional<std::string> ReadRemembered(const std::string& file) {
  std::vector<uint8_t> bytes;
  if (file.empty() || !ReadWholeFile(file, kMaxRememberedBytes, bytes).ok()) return std::nullopt;
  std::string text(bytes.begin(), bytes.end());
  if (const size_t end = text.find('\n'); end != std::string::npos) text.resize(end);
  return text;
}

// Keeps `folder` in `file`, making its folder; tells when it cannot, since
// the choice is then asked for again next time.
void Remember(const std::string& file, const std::string& folder, std::ostream& err) {
  std::error_code ec;
  const fs::path path = PathFromText(file);
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << folder << "\n";
  out.close();
  if (file.empty() || !out) {
    err << "vellmora serve: cannot remember the folder in " << Printable(file)
        << "; it will be asked for again\n";
  }
}

// Asks until an answer names a folder; its absolute form, or nothing when
// the input ends first.
std::optional<std::string> AskForFolder(std::istream& in, std::ostream& err) {
  for (;;) {
    err << "The game's downloads folder is not known here. Type the folder of your object "
           "files (or drop it here) and press Enter: "
        << std::flush;
    std::string line;
    if (!std::getline(in, line)) {
      err << "\n";
      return std::nullopt;
    }
    const std::string answer = Unquoted(line);
    if (answer.empty()) continue;
    if (IsFolder(answer)) {
      std::error_code ec;
      const fs::path absolute = fs::absolute(PathFromText(answer), ec);
      return ec ? answer : TextOfPath(absolute.lexically_normal());
    }
    err << "vellmora serve: " << Printable(answer) << " is no folder\n";
  }
}

}  // namespace

std::string RememberedDownloadsFile() {
  const std::string folder = ProgramUserFolder(UserFolder::kSettings);
  if (folder.empty()) return {};
  return TextOfPath(PathFromText(folder) / "downloads-folder");
}

DownloadsFolder FindDownloadsFolder(const DownloadsLookup& lookup, std::istream& in,
                                    std::ostream& err) {
  if (!lookup.choose_again) {
    if (lookup.game && IsFolder(*lookup.game)) {
      // The lookup gives the folder as the registry's text joined to
      // "downloads" ("C:\Games\The Sims\\downloads"): named in its plain form.
      return {DownloadsSource::kGame, TextOfPath(PathFromText(*lookup.game).lexically_normal())};
    }
    const std::optional<std::string> remembered = ReadRemembered(lookup.remembered_file);
    if (remembered && IsFolder(*remembered)) return {DownloadsSource::kRemembered, *remembered};
  }
  const std::optional<std::string> chosen = AskForFolder(in, err);
  if (!chosen) return {};
  Remember(lookup.remembered_file, *chosen, err);
  return {DownloadsSource::kChosen, *chosen};
}

}  // namespace vellmora::cli
