// vellmora thumbs PATH... --out DIR [--all]: the thumbnail the viewer shows
// for each object, as a PNG file with exactly the decoded pixels, at
// DIR/<file stem>/<object index>.png; with --all also every bitmap entry
// that decodes, at DIR/<file stem>/bitmap-<entry index>.png.
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/output_folder.hpp"
#include "base/png_writer.hpp"
#include "cli/commands.hpp"
#include "cli/object_pictures.hpp"
#include "cli/output_names.hpp"
#include "cli/picture_pass.hpp"
#include "cli/progress_line.hpp"
#include "walk/parallel_pass.hpp"

namespace vellmora::cli {

namespace {

namespace fs = std::filesystem;

// What became of one object file.
struct FileExport {
  bool loaded = false;
  size_t objects = 0;
  std::vector<std::string> problems;  // the file's reason when rejected, or what failed to encode
  // What failed to be written into the output folder. One such failure ends
  // the command: a folder it may not write or a full disk fails every file
  // after it the same way.
  std::optional<std::string> write_failed;
};

// Ends the pass at the first failed write.
struct StopAtWriteFailure {};

// The pictures of one file to write: file name in the file's folder, and picture.
using Outputs = std::vector<std::pair<std::string, const Picture*>>;

Outputs PicturesToWrite(const ObjectFile& file, bool all) {
  Outputs out;
  for (const ObjectEntry& object : file.objects) {
    if (const Picture* shown = file.Shown(object)) {
      out.emplace_back(std::to_string(object.index) + ".png", shown);
    }
  }
  if (all) {
    for (size_t k = 0; k < file.pictures.size(); ++k) {
      if (!file.pictures[k].IsNull()) {
        out.emplace_back("bitmap-" + std::to_string(k) + ".png", &file.pictures[k]);
      }
    }
  }
  return out;
}

// Writes one file's pictures into its own folder, `folder_name` inside `out`.
FileExport Export(const ObjectFile& file, const OutputFolder& out, const std::string& folder_name,
                  bool all) {
  FileExport result;
  result.loaded = file.Loaded();
  result.objects = file.objects.size();
  if (!result.loaded) {
    result.problems.push_back(RejectionReason(file.outcome));
    return result;
  }
  const Outputs outputs = PicturesToWrite(file, all);
  if (outputs.empty()) return result;  // no folder for a file without pictures
  const OutputFolder folder = out.Subfolder(folder_name);
  if (!folder.outcome().ok()) {
    result.write_failed = OutcomeText(folder.outcome());
    return result;
  }
  for (const auto& [name, picture] : outputs) {
    const std::vector<uint8_t> png = EncodePng(*picture);
    if (png.empty()) {
      result.problems.push_back("cannot encode " + folder.path() + "/" + name);
      continue;
    }
    const OutcomeRecord written = folder.WriteFile(name, png);
    if (!written.ok()) {
      result.write_failed = OutcomeText(written);
      return result;
    }
  }
  return result;
}

// The name of each file's folder inside the output folder: its stem made
// safe, and unique in the order of the files.
std::vector<std::string> FolderNames(const walk::PathList& files) {
  UniqueStems stems;
  std::vector<std::string> names;
  names.reserve(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    names.push_back(stems.Take(SafeStem(fs::path(files[i]).stem().string())));
  }
  return names;
}

}  // namespace

int RunThumbs(const ThumbsOptions& options, std::ostream& /*out*/, std::ostream& err) {
  const std::optional<walk::FolderWalk> walk = WalkForCommand("thumbs", options.pass.paths, err);
  if (!walk) return ExitStatusFor(Ending::kMissingInput);
  std::error_code made;
  fs::create_directories(options.out, made);
  const OutputFolder out = OutputFolder::Open(options.out);
  if (!out.outcome().ok()) {
    // A folder that could not be made: why it could not is the reason to
    // give, not that it is missing afterwards.
    std::error_code ignored;
    const bool missing = made && !fs::exists(fs::symlink_status(options.out, ignored));
    const OutcomeRecord failure =
        missing ? OutcomeRecord{Outcome::kFolderNotMade, options.out, made.message()}
                : out.outcome();
    err << "vellmora thumbs: " << Printable(OutcomeText(failure)) << "\n";
    return ExitStatusFor(Ending::kWriteFailed);
  }
  const walk::PathList& files = walk->files;
  const std::vector<std::string> folders = FolderNames(files);
  ProgressLine progress(options.pass.ProgressOut(), files.size());
  bool all_fine = !walk->incomplete;
  size_t objects = 0;
  try {
    walk::ParallelPass<FileExport, walk::FileOpener>(
        files.size(), options.pass.Jobs(),
        [&](walk::FileOpener& opener, size_t i) {
          return Export(ReadWalkedFile(opener, files, i), out, folders[i], options.all);
        },
        [&](size_t i, const FileExport& result) {
          if (result.write_failed) {
            progress.Clear();
            err << "vellmora thumbs: " << Printable(*result.write_failed) << "\n";
            throw StopAtWriteFailure{};
          }
          if (!result.problems.empty()) progress.Clear();
          for (const std::string& problem : result.problems) {
            err << Printable(files[i]) << ": " << Printable(problem) << "\n";
          }
          all_fine = all_fine && result.loaded && result.problems.empty();
          objects += result.objects;
          progress.Update(i + 1, objects);
        });
  } catch (const StopAtWriteFailure&) {
    return ExitStatusFor(Ending::kWriteFailed);
  }
  progress.Clear();
  return ExitStatusFor(all_fine ? Ending::kDone : Ending::kRejected);
}

void AddThumbsCommand(CLI::App& app, std::function<int()>& run) {
  auto* command = app.add_subcommand(
      "thumbs", "Write the thumbnail of every object as a PNG file, DIR/<file stem>/<index>.png");
  auto options = std::make_shared<ThumbsOptions>();
  AddPassOptions(*command, options->pass);
  command->add_option("--out", options->out, "The folder to write into (made when missing)")
      ->required();
  command->add_flag("--all", options->all,
                    "Also write every bitmap entry that decodes, as bitmap-<entry index>.png");
  command->callback(
      [&run, options] { run = [options] { return RunThumbs(*options, std::cout, std::cerr); }; });
}

}  // namespace vellmora::cli
