/*
 * Cuts the filter text at its bars, then pairs neighbouring pieces up.
 */
#include "ui/common/file_filter.hpp"

namespace vellmora {

std::vector<FileFilter> ParseFilter(std::string_view filter) {
  std::vector<std::string> parts;
  size_t start = 0;
  // `<=` keeps the empty piece after a final bar: "a|" gives "a" with an empty pattern.
  while (start <= filter.size()) {
    const size_t bar = filter.find('|', start);
    const size_t end = bar == std::string_view::npos ? filter.size() : bar;
    parts.emplace_back(filter.substr(start, end - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  std::vector<FileFilter> filters;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) filters.push_back({parts[i], parts[i + 1]});
  return filters;
}

}  // namespace vellmora
