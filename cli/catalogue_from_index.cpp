// vellmora catalogue --db FILE --out PAGE.html: the catalogue page of what the
// index holds, written without reading an object file again.
#include <iostream>
#include <map>

#include "cli/catalogue_page.hpp"
#include "cli/exit_status.hpp"
#include "cli/index_access.hpp"
#include "cli/index_commands.hpp"
#include "index/object_search.hpp"

namespace vellmora::cli {

namespace {

// A file's share of the page from its rows: each distinct picture once.
CatalogueFile FileFromIndex(SQLite::Database& db, const index::ListedFile& listed) {
  const Outcome outcome = OutcomeNamed(listed.status);
  CatalogueFile file{listed.path,
                     outcome == Outcome::kOk,
                     RejectionReason({outcome, listed.path, listed.error}),
                     {},
                     {},
                     {}};
  if (!file.loaded) return file;
  index::ObjectQuery query;
  query.sort = index::SortOrder::kFile;
  query.file_id = listed.id;
  std::map<Sha256Digest, int> added;  // picture -> index into file.pictures
  index::FindObjects(db, query, [&](const index::FoundObject& found) {
    int picture = -1;
    if (found.picture) {
      const auto [it, is_new] = added.try_emplace(*found.picture, -1);
      if (is_new) it->second = AddCataloguePicture(file, index::PicturePng(db, *found.picture));
      picture = it->second;
    }
    AddCatalogueCard(file, found.object, picture);
  });
  return file;
}

}  // namespace

int RunCatalogueFromIndex(const std::string& db, const std::string& page_path, std::ostream& err) {
  OpenedIndex opened = OpenIndexFor("catalogue", db, index::OpenMode::kRead, err);
  if (!opened.db) return opened.status;
  CataloguePage page;
  bool all_loaded = true;
  try {
    index::ForEachFile(*opened.db, [&](const index::ListedFile& listed) {
      const CatalogueFile file = FileFromIndex(*opened.db, listed);
      all_loaded = all_loaded && file.loaded;
      page.Add(file);
    });
  } catch (const SQLite::Exception& e) {
    err << "vellmora catalogue: cannot read " << Printable(opened.path) << ": "
        << Printable(e.what()) << "\n";
    return ExitStatusFor(Ending::kUnusableIndex);
  }
  const OutcomeRecord written = page.Write(page_path);
  if (!written.ok()) {
    err << "vellmora catalogue: " << Printable(OutcomeText(written)) << "\n";
    return ExitStatusFor(Ending::kWriteFailed);
  }
  return ExitStatusFor(all_loaded ? Ending::kDone : Ending::kRejected);
}

}  // namespace vellmora::cli
