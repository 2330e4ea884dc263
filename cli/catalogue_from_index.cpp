// vellmora catalogue --db FILE --out PAGE.html: the catalogue page of what the
// index holds, written without reading an object file again.
#include <iostream>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "cli/catalogue_page.hpp"
#include "cli/exit_status.hpp"
#include "cli/index_access.hpp"
#include "cli/index_commands.hpp"
#include "index/object_search.hpp"

namespace vellmora::cli {

namespace {

// A file's share of the page from its rows: each distinct thumbnail once.
// The objects of a file gone or changed since the index read it are left
// out and counted in `left_out`, and the file with them (nullopt): nobody
// can open them there any more.
index::IndexResult<std::optional<CatalogueFile>> FileFromIndex(index::Database& db,
                                                               const index::ListedFile& listed,
                                                               index::FilesAsIndexed& files,
                                                               int64_t& left_out) {
  const Outcome outcome = OutcomeNamed(listed.status);
  CatalogueFile file{listed.path,
                     outcome == Outcome::kOk,
                     RejectionReason({outcome, listed.path, listed.error}),
                     {},
                     {},
                     {}};
  if (!file.loaded) return std::optional<CatalogueFile>(std::move(file));
  index::ObjectQuery query;
  query.sort = index::SortOrder::kFile;
  query.file_id = listed.id;
  std::vector<index::FoundObject> objects;
  const index::IndexResult<index::Done> found = index::FindObjects(
      db, query, [&](const index::FoundObject& object) { objects.push_back(object); });
  if (!found.ok()) return found.failure();
  if (!objects.empty() && !files.Unchanged(objects.front())) {
    left_out += static_cast<int64_t>(objects.size());
    return std::optional<CatalogueFile>();
  }
  std::map<Sha256Digest, int> added;  // thumbnail -> index into file.pictures
  for (const index::FoundObject& object : objects) {
    int picture = -1;
    if (object.thumbnail) {
      const auto [it, is_new] = added.try_emplace(*object.thumbnail, -1);
      if (is_new) {
        const index::IndexResult<std::vector<uint8_t>> png =
            index::PicturePng(db, *object.thumbnail);
        if (!png.ok()) return png.failure();
        it->second = AddCataloguePicture(file, png.value());
      }
      picture = it->second;
    }
    AddCatalogueCard(file, object.object, picture);
  }
  return std::optional<CatalogueFile>(std::move(file));
}

}  // namespace

int RunCatalogueFromIndex(const std::string& db, const std::string& page_path, std::ostream& err) {
  OpenedIndex opened = OpenIndexFor("catalogue", db, index::OpenMode::kRead, err);
  if (!opened.db) return opened.status;
  // The files are listed first, so that a read of a file's rows that fails
  // can end the page there.
  std::vector<index::ListedFile> files;
  const index::IndexResult<index::Done> listed =
      index::ForEachFile(*opened.db, [&](const index::ListedFile& file) { files.push_back(file); });
  if (!listed.ok()) return ReportReadFailure("catalogue", opened, listed.failure(), err);
  CataloguePage page;
  bool all_loaded = true;
  index::FilesAsIndexed as_indexed;
  int64_t left_out = 0;
  for (const index::ListedFile& listed_file : files) {
    const index::IndexResult<std::optional<CatalogueFile>> file =
        FileFromIndex(*opened.db, listed_file, as_indexed, left_out);
    if (!file.ok()) return ReportReadFailure("catalogue", opened, file.failure(), err);
    if (!file.value()) continue;
    all_loaded = all_loaded && file.value()->loaded;
    page.Add(*file.value());
  }
  const OutcomeRecord written = page.Write(page_path);
  if (!written.ok()) {
    err << "vellmora catalogue: " << Printable(OutcomeText(written)) << "\n";
    return ExitStatusFor(Ending::kWriteFailed);
  }
  TellLeftOut("catalogue", left_out, err);
  return ExitStatusFor(all_loaded ? Ending::kDone : Ending::kRejected);
}

}  // namespace vellmora::cli
