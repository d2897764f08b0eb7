// The files the page may name: paths under one root folder, never outside it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "minihost/root_files.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using minihost::FileRoot;
using minihost::RootUse;

class FileRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base = testsupport::MakeTempDir("sabre_root_");
    root = base / "root";
    fs::create_directories(root / "sub");
    fs::create_directories(base / "outside");
    std::ofstream(root / "model.dat") << "x";
    std::ofstream(root / "topography.txt") << "x";
    std::ofstream(root / "sub" / "well.txt") << "x";
    std::ofstream(base / "outside" / "secret.txt") << "x";
    fs::create_symlink(base / "outside" / "secret.txt", root / "out_link.txt");
    fs::create_symlink(base / "outside", root / "out_folder");
    fs::create_symlink(root / "sub" / "well.txt", root / "in_link.txt");
    std::string error;
    ASSERT_TRUE(files.Open(root.string(), &error)) << error;
  }
  void TearDown() override { fs::remove_all(base); }

  fs::path base, root;
  FileRoot files;
};

TEST_F(FileRootTest, PathsInsideAreResolvedAndPathsOutsideRefused) {
  struct Case {
    const char* path;
    RootUse use;
    const char* expected;  // the path under the root, or the start of the refusal
    bool ok;
  };
  const Case cases[] = {
      {"", RootUse::Folder, "", true},
      {"sub", RootUse::Folder, "sub", true},
      {"topography.txt", RootUse::ReadFile, "topography.txt", true},
      {"sub/well.txt", RootUse::ReadFile, "sub/well.txt", true},
      {"sub/./well.txt", RootUse::ReadFile, "sub/well.txt", true},
      {"in_link.txt", RootUse::ReadFile, "sub/well.txt", true},  // a link that stays inside
      {"new.dat", RootUse::WriteFile, "new.dat", true},
      {"model.dat", RootUse::WriteFile, "model.dat", true},
      {"..", RootUse::Folder, "'..' leads out of", false},
      {"../outside/secret.txt", RootUse::ReadFile, "'../outside/secret.txt' leads out of", false},
      {"sub/../../x.dat", RootUse::WriteFile, "'sub/../../x.dat' leads out of", false},
      {"out_link.txt", RootUse::ReadFile, "'out_link.txt' leads out of", false},
      {"out_folder", RootUse::Folder, "'out_folder' leads out of", false},
      {"out_folder/new.dat", RootUse::WriteFile, "'out_folder/new.dat' leads out of", false},
      {"/etc/passwd", RootUse::ReadFile, "'/etc/passwd' is an absolute path", false},
      {"missing.txt", RootUse::ReadFile, "'missing.txt' does not exist.", false},
      {"sub", RootUse::ReadFile, "'sub' is not a file.", false},
      {"sub", RootUse::WriteFile, "'sub' is not a file.", false},
      {"model.dat", RootUse::Folder, "'model.dat' is not a folder.", false},
      {"nowhere/new.dat", RootUse::WriteFile, "The folder of 'nowhere/new.dat' does not exist.",
       false},
      {"", RootUse::ReadFile, "No file name given.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    fs::path full;
    std::string error;
    ASSERT_EQ(files.Resolve(c.path, static_cast<RootUse>(c.use), &full, &error), c.ok) << error;
    if (c.ok) {
      EXPECT_EQ(files.Relative(full), c.expected);
    } else {
      EXPECT_EQ(error.compare(0, std::strlen(c.expected), c.expected), 0) << error;
    }
  }
}

TEST_F(FileRootTest, ListingShowsFoldersFirstAndFiltersFiles) {
  std::vector<FileRoot::Entry> entries;
  std::string error;
  ASSERT_TRUE(files.List("", "*.txt", &entries, &error)) << error;
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name + (e.folder ? "/" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"out_folder/", "sub/", "in_link.txt", "out_link.txt",
                                             "topography.txt"}));
  ASSERT_TRUE(files.List("sub", "*.dat; *.txt", &entries, &error));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "well.txt");
  EXPECT_EQ(entries[0].size, 1);
  ASSERT_TRUE(files.List("", "", &entries, &error));
  EXPECT_EQ(entries.size(), 6u);  // every file and folder
  EXPECT_FALSE(files.List("../", "*", &entries, &error));
  EXPECT_FALSE(files.List("out_folder", "*", &entries, &error));
}

}  // namespace
