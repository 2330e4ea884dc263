#pragma once

// The web app's JSON API, answered from the index: each function takes the
// request's query parameters and gives the status and the JSON body, or,
// from the index, the failure of a read that did not go through. A search
// is read as `vellmora find` reads it (index/object_query.hpp); a parameter
// out of its bounds is a 400 with a message that names the parameter;
// nothing of the database, its paths or its statements is ever in a
// message.

#include <map>
#include <string>

#include "index/index_result.hpp"
#include "index/sqlite.hpp"
#include "serve/index_progress.hpp"

namespace vellmora::serve {

using Params = std::multimap<std::string, std::string>;

struct ApiReply {
  int status = 200;
  std::string body;  // JSON
};

// The most objects or files one request gives, whatever `limit` asks.
inline constexpr int64_t kMostObjects = 200;
inline constexpr int64_t kMostFiles = 1000;
// The longest search text taken, in bytes.
inline constexpr size_t kLongestQuery = 512;

// /api/objects?q=&room=&type=&sort=[-]match|name|price|file&offset=&limit=
// {"total", "offset", "limit", "left_out", "objects": [card, ...]}: the
// objects that match, a page of them, and how many match in all; left_out
// counts the page's matches whose files changed since the index read them,
// which the page leaves out.
index::IndexResult<ApiReply> Objects(index::Database& db, const Params& params);

// /api/files?rejected=1&offset=&limit=
// {"total", "files": [{"file", "status", "reason"}]}: the files of the index
// in path order, or only those not shown, with the reason.
index::IndexResult<ApiReply> Files(index::Database& db, const Params& params);

// /api/duplicates: {"files": [{"size", "bytes_freed", "paths"}],
// "objects": [{"name", "thumbnail", "paths"}]}.
index::IndexResult<ApiReply> Duplicates(index::Database& db);

// /api/filters: {"rooms": [...], "types": [...]}: the texts the room and
// type filters take, the text of no bit first.
ApiReply Filters();

// /api/progress: {"running", "done", "total", "runs_ended", "failed",
// "rejected"}: whether the last run could not finish, and the files it met
// and did not show.
ApiReply Progress(const IndexProgress& progress);

// A JSON error body: {"error": message}.
std::string ErrorBody(const std::string& message);

}  // namespace vellmora::serve
