// The index commands run in-process over files and folders named in Greek
// and Japanese, on both systems: `scan`, `index`, `find` (by a word of the
// name too), `files` and `duplicates` give each name whole, in UTF-8, and a
// run over the folder again finds nothing changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "base/path_text.hpp"
#include "cli/commands.hpp"
#include "tests/cli/index_commands_fixture.hpp"

namespace vellmora::testing {
namespace {

namespace fs = std::filesystem;

class IndexNames : public IndexedTree {
 protected:
  void SetUp() override {
    PutNamed(kGreek, FurnitureFile({{"Oak Chair", 120, 1, 1, 10}}));
    PutNamed(kJapanese, FurnitureFile({{"Pine Stool", 55, 1, 1, 11}}));
    fs::copy_file(PathFromText(Tree() + "/" + kJapanese), PathFromText(Tree() + "/" + kCopy));
  }

  // The files named in the lines of NDJSON `text`, under the tree, with '/'.
  std::multiset<std::string> Files(const std::string& text) {
    std::multiset<std::string> files;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      files.insert(Relative(nlohmann::json::parse(line).at("file").get<std::string>()));
    }
    return files;
  }
  // Writes the file `name` under the tree, its folder made, by its UTF-8
  // name on each system.
  void PutNamed(const std::string& name, const fixture::Bytes& bytes) {
    fs::create_directories(PathFromText(Tree() + "/" + name).parent_path());
    ASSERT_TRUE(fixture::WriteFile(Tree() + "/" + name, bytes));
  }
  // `path` relative to the tree, with '/' (the walk joins names to the
  // PATH with the system's separator; the index keeps its own form).
  std::string Relative(std::string path) {
    std::string tree = Tree() + "/";
    for (std::string* text : {&path, &tree}) {
      for (char& c : *text) {
        if (c == '\\') c = '/';
      }
    }
    if (path.rfind(tree, 0) == 0) path.erase(0, tree.size());
    return path;
  }

  // Έπιπλα/καρέκλα.iff, 家具/椅子.iff and its copy 家具/写し.iff.
  static constexpr const char* kGreek =
      "\xCE\x88\xCF\x80\xCE\xB9\xCF\x80\xCE\xBB\xCE\xB1/\xCE\xBA\xCE\xB1\xCF\x81\xCE\xAD\xCE\xBA"
      "\xCE\xBB\xCE\xB1.iff";
  static constexpr const char* kJapanese = "\xE5\xAE\xB6\xE5\x85\xB7/\xE6\xA4\x85\xE5\xAD\x90.iff";
  static constexpr const char* kCopy = "\xE5\xAE\xB6\xE5\x85\xB7/\xE5\x86\x99\xE3\x81\x97.iff";
};

TEST_F(IndexNames, EachCommandGivesTheNamesWhole) {
  const std::multiset<std::string> all = {kGreek, kJapanese, kCopy};
  cli::ScanOptions scan;
  scan.pass.paths = {Tree()};
  scan.pass.quiet = true;
  const CommandResult scanned = RunCommand(scan, cli::RunScan);
  EXPECT_EQ(scanned.status, 0) << scanned.err;
  EXPECT_EQ(Files(scanned.out), all);

  const CommandResult indexed = Index({Tree()}, Db());
  EXPECT_EQ(indexed.status, 0) << indexed.err;
  EXPECT_EQ(indexed.out, "3 added, 0 changed, 0 removed, 0 unchanged, 0 rejected\n");

  const std::multiset<std::string> japanese = {kJapanese};
  const std::multiset<std::string> greek = {kGreek};
  struct FindCase {
    std::vector<std::string> words;
    std::multiset<std::string> files;
  };
  const FindCase finds[] = {
      {{}, all},
      {{"oak"}, greek},
      {{"\xE6\xA4\x85\xE5\xAD\x90"}, japanese},                               // 椅子
      {{"\xCE\xBA\xCE\xB1\xCF\x81\xCE\xAD\xCE\xBA\xCE\xBB\xCE\xB1"}, greek},  // καρέκλα
  };
  for (const FindCase& c : finds) {
    const CommandResult found = Find(Db(), c.words);
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(Files(found.out), c.files) << (c.words.empty() ? "" : c.words[0]);
  }

  cli::FilesOptions files;
  files.db = Db();
  files.format = "json";
  const CommandResult listed = RunCommand(files, cli::RunFiles);
  EXPECT_EQ(listed.status, 0) << listed.err;
  std::multiset<std::string> listed_paths;
  for (const auto& file : nlohmann::json::parse(listed.out)) {
    listed_paths.insert(Relative(file.at("file").get<std::string>()));
  }
  EXPECT_EQ(listed_paths, all);

  cli::DuplicatesOptions duplicates;
  duplicates.db = Db();
  duplicates.format = "json";
  const CommandResult copies = RunCommand(duplicates, cli::RunDuplicates);
  EXPECT_EQ(copies.status, 0) << copies.err;
  const nlohmann::json groups = nlohmann::json::parse(copies.out).at("files");
  ASSERT_EQ(groups.size(), 1u) << copies.out;
  std::multiset<std::string> copied;
  for (const auto& path : groups[0].at("paths")) copied.insert(Relative(path.get<std::string>()));
  EXPECT_EQ(copied, (std::multiset<std::string>{kJapanese, kCopy}));

  EXPECT_EQ(Index({Tree()}, Db()).out, "0 added, 0 changed, 0 removed, 3 unchanged, 0 rejected\n");
}

}  // namespace
}  // namespace vellmora::testing
