// The files the page may name: paths under one root folder, never outside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "minihost/root_files.h"
#include "platform/files.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using minihost::FileRoot;
using minihost::RootUse;

// Gives each test a fresh tree: a root with files and a subfolder, and beside it a folder called
// outside. Two links in the root lead to outside and one stays within the root, so a test can tell
// a link that is followed from one that is refused.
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
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a root that
    // did not open.
    ASSERT_TRUE(files.Open(root.string(), &error)) << error;
  }
  // remove_all deletes a symbolic link itself and does not follow it, so the links in the root
  // need no special care.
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
  // The same path can pass or fail depending on its use. An empty path means the root as a folder
  // but is no file name. A file to be written may be missing, as new.dat is, but its folder must
  // exist, so nowhere/new.dat is refused.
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
      // Relative shows where the path really ended up: in_link.txt comes back as sub/well.txt, the
      // target of the link.
      EXPECT_EQ(files.Relative(full), c.expected);
    } else {
      // Only the start is compared, because some refusals go on to name the root, a temporary
      // folder whose path the table cannot know.
      EXPECT_EQ(error.compare(0, std::strlen(c.expected), c.expected), 0) << error;
    }
  }
}

TEST_F(FileRootTest, ListingShowsFoldersFirstAndFiltersFiles) {
  std::vector<FileRoot::Entry> entries;
  std::string error;
  // The filter applies to files and not to folders: both folders appear though neither matches
  // *.txt, while model.dat is left out. Links are listed as what they lead to, so out_folder
  // counts as a folder.
  ASSERT_TRUE(files.List("", "*.txt", &entries, &error)) << error;
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name + (e.folder ? "/" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"out_folder/", "sub/", "in_link.txt", "out_link.txt",
                                             "topography.txt"}));
  // A filter may hold several patterns separated by semicolons, with spaces around them. The
  // entries of the previous call are replaced, not added to, or the size would not be 1.
  ASSERT_TRUE(files.List("sub", "*.dat; *.txt", &entries, &error));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "well.txt");
  EXPECT_EQ(entries[0].size, 1);
  ASSERT_TRUE(files.List("", "", &entries, &error));
  // The two folders, the two plain files and the two file links made in SetUp.
  EXPECT_EQ(entries.size(), 6u);  // every file and folder
  EXPECT_FALSE(files.List("../", "*", &entries, &error));
  // A link that leads outside is shown in the listing but cannot be entered.
  EXPECT_FALSE(files.List("out_folder", "*", &entries, &error));
}

}  // namespace

namespace {

// ShownName puts one U+FFFD (EF BF BD) in place of each byte that is not part of valid UTF-8, so
// the two bytes of a cut-off sequence give two of them. Different names can therefore look alike,
// which is why NameKey gives a separate text that PathBytes turns back into the exact bytes.
TEST(PageNames, BytesThatAreNotUtf8AreShownReplacedAndSentBackWhole) {
  struct Case {
    const char* bytes;
    const char* shown;
  };
  const Case cases[] = {
      {"model.dat", "model.dat"},
      {"mod\xc3\xa8le.dat", "mod\xc3\xa8le.dat"},                // UTF-8 stays
      {"mod\xe8le.dat", "mod\xef\xbf\xbdle.dat"},                // Latin-1
      {"\xff\xfe.dat", "\xef\xbf\xbd\xef\xbf\xbd.dat"},          // no UTF-8 at all
      {"\xe2\x82", "\xef\xbf\xbd\xef\xbf\xbd"},                  // cut short
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate
      {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},                  // U+10FFFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(minihost::ShownName(c.bytes), c.shown);
    const std::string key = minihost::NameKey(c.bytes);
    EXPECT_EQ(minihost::ShownName(key), key);  // valid UTF-8, as JSON needs
    // The way back through the key is checked only for names that change when shown, since what is
    // shown no longer tells their bytes.
    if (minihost::ShownName(c.bytes) != c.bytes) {
      EXPECT_EQ(minihost::PathBytes(key), c.bytes);
    }
  }
}

// The check passes; the folder is swapped for a link to outside before the file is opened.
TEST_F(FileRootTest, AFolderSwappedAfterTheCheckIsNotFollowed) {
  // Both folders get a file of the same name with different content, so the text read later tells
  // which folder was reached.
  std::ofstream(base / "outside" / "well.txt") << "secret";
  std::ofstream(root / "sub" / "well.txt") << "inside";
  fs::path full;
  std::string error;
  ASSERT_TRUE(files.Resolve("sub/well.txt", RootUse::ReadFile, &full, &error)) << error;
  // Swapped before the use: the use walks again and refuses.
  fs::rename(root / "sub", root / "sub_moved");
  // The name sub still exists but now leads outside. The earlier Resolve succeeded, so OpenParent
  // must not rely on that result.
  fs::create_directory_symlink(base / "outside", root / "sub");
  int folder = -1;
  std::string name, underRoot;
  EXPECT_FALSE(files.OpenParent("sub/well.txt", &folder, &name, &underRoot, &error));
  EXPECT_EQ(error.find("'sub/well.txt' leads out of"), 0u) << error;
  // Swapped after the folder was opened: what is read is the folder that was opened.
  fs::remove(root / "sub");
  fs::rename(root / "sub_moved", root / "sub");
  // With the real folder back in place, OpenParent succeeds and hands over a descriptor of sub.
  // The test owns that descriptor and closes it at the end.
  ASSERT_TRUE(files.OpenParent("sub/well.txt", &folder, &name, &underRoot, &error)) << error;
  EXPECT_EQ(underRoot, "sub/well.txt");
  // A descriptor stays with its folder through a rename, so it now refers to sub_moved while the
  // path sub leads to outside.
  fs::rename(root / "sub", root / "sub_moved");
  fs::create_directory_symlink(base / "outside", root / "sub");
  {
    // While this object lives, paths below the given prefix are opened through the descriptor
    // instead of by walking the name again. The inner block ends its life before the descriptor is
    // closed and before the last read.
    minihost::ReadBeneath beneath(folder, (root / "sub").string(), true);
    std::string text;
    ASSERT_EQ(platform::ReadFileText((root / "sub" / "well.txt").string(), &text),
              platform::ReadResult::Ok);
    EXPECT_EQ(text, "inside");
    // Nothing else opens while it lives: not the folder's neighbours, not a way up.
    EXPECT_EQ(platform::OpenFile((base / "outside" / "secret.txt").string(), "rb"), nullptr);
    // Read straight after the refused open, because a later call could overwrite errno.
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(platform::OpenFile((root / "sub" / ".." / "model.dat").string(), "rb"), nullptr);
    // Writing is refused as well, even for a new file right in the opened folder.
    EXPECT_EQ(platform::OpenFile((root / "sub" / "new.txt").string(), "wb"), nullptr);
  }
  close(folder);
  std::string text;
  ASSERT_EQ(platform::ReadFileText((root / "sub" / "well.txt").string(), &text),
            platform::ReadResult::Ok);
  EXPECT_EQ(text, "secret");  // without it, the name leads where the link points
}

TEST_F(FileRootTest, AWriteReplacesOnlyWhenAsked) {
  // Makes a writer that puts the given text into whatever path it is handed. It keeps only the
  // pointer, which is enough for string literals.
  auto write = [](const char* text) {
    return [text](const std::string& path, std::string& error) {
      std::ofstream out(path);
      out << text;
      if (!out) error = path + ": cannot write";
      return bool(out);
    };
  };
  auto content = [&](const char* name) {
    std::stringstream in;
    in << std::ifstream(root / name).rdbuf();
    return in.str();
  };
  std::string underRoot, error;
  ASSERT_TRUE(
      minihost::WriteBeneath(files, "sub/new.dat", false, write("first"), &underRoot, &error))
      << error;
  EXPECT_EQ(underRoot, "sub/new.dat");
  // Without leave to replace, the call fails and the first content must survive, so the file is
  // read back as well as the message.
  EXPECT_FALSE(
      minihost::WriteBeneath(files, "sub/new.dat", false, write("second"), &underRoot, &error));
  EXPECT_EQ(error, "'sub/new.dat' exists already; nothing was written.");
  EXPECT_EQ(content("sub/new.dat"), "first");
  ASSERT_TRUE(
      minihost::WriteBeneath(files, "sub/new.dat", true, write("third"), &underRoot, &error));
  EXPECT_EQ(content("sub/new.dat"), "third");
  // A writer's message names the file as the user named it.
  EXPECT_FALSE(minihost::WriteBeneath(
      files, "sub/other.dat", false,
      [](const std::string& path, std::string& e) {
        // The message is built from the path the writer received, yet the expected error starts
        // with sub/other.dat, the name the caller used.
        e = path + ": cannot write";
        return false;
      },
      &underRoot, &error));
  EXPECT_EQ(error, "sub/other.dat: cannot write");
  // Only what was written is left: no folder of its own behind.
  std::vector<std::string> names;
  // The order of a directory_iterator is unspecified, hence the sort. well.txt comes from SetUp,
  // and the failed write of other.dat must leave no file.
  for (const auto& e : fs::directory_iterator(root / "sub")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"new.dat", "well.txt"}));
  // Leave to replace does not widen the root: a path through the link is refused even with true,
  // and nothing appears in the folder outside.
  EXPECT_FALSE(
      minihost::WriteBeneath(files, "out_folder/x.dat", true, write("x"), &underRoot, &error));
  EXPECT_FALSE(fs::exists(base / "outside" / "x.dat"));
}

}  // namespace
