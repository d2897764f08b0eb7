// Installation and packages: an installed tree runs from wherever it is moved, and both
// packages hold the program, the two add-ons and the host library.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>

#include "tests/support/test_support.h"

namespace {

// Runs a command line through RunCaptured with a capture path that carries the process id, so two
// test processes running at once do not share it. Calls inside one process reuse the path one
// after another; each result must be taken from the returned value.
testsupport::CommandRun Shell(const std::string& command) {
  return testsupport::RunCaptured(command,
                                  ::testing::TempDir() + "install_" + std::to_string(getpid()));
}

// The installed files, relative to the prefix.
const char* const kInstalled[] = {"bin/minihost",
                                  "lib/libSabrevane.so",
                                  "lib/libSabrevaneCmd.so",
                                  "lib/libsabrehost.so",
                                  "share/doc/sabrevane/README.md",
                                  "share/doc/sabrevane/LICENSE",
                                  "share/doc/sabrevane/docs/README.md",
                                  "share/doc/sabrevane/docs/images/dialog-page1-general.png"};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Install, MovedPrefixRunsTheDemoLikeTheBuild) {
  const std::string dir = testsupport::MakeTempDir("sabre_install_");
  const auto install = Shell(std::string(SABRE_CMAKE) + " --install '" + SABRE_BUILD_DIR +
                             "' --prefix '" + dir + "/prefix'");
  ASSERT_EQ(install.ExitCode(), 0) << install.out << install.err;
  // Both names lie in the same temporary folder, so a plain rename is enough. After it the
  // original prefix no longer exists, and any path fixed at installation time would lead nowhere.
  ASSERT_EQ(std::rename((dir + "/prefix").c_str(), (dir + "/moved").c_str()), 0);
  for (const char* file : kInstalled)
    EXPECT_EQ(access((dir + "/moved/" + file).c_str(), R_OK), 0) << file;
  // The installed README's own links (the manual, its pictures, the measurements) lead to
  // installed files, so the documentation reads the same from the installation.
  const std::string docDir = dir + "/moved/share/doc/sabrevane/";
  const std::string readme = testsupport::ReadFile(docDir + "README.md");
  // Group 1 is the target up to an anchor: "](docs/README.md#top)" gives docs/README.md. Because a
  // colon cannot be part of it, links with a scheme such as https: do not match, and neither does
  // a link that is only "#anchor".
  const std::regex link(R"(\]\(([^)#:]+)(#[^)]*)?\))");
  int links = 0;
  for (auto m = std::sregex_iterator(readme.begin(), readme.end(), link);
       m != std::sregex_iterator(); ++m, ++links) {
    const std::string target = (*m)[1].str();
    EXPECT_EQ(access((docDir + target).c_str(), R_OK), 0) << "README links to " << target;
  }
  // Without a match the loop above checks nothing, so an empty README or a changed link style has
  // to fail here.
  EXPECT_GT(links, 0);

  // From another working folder, with no library search path.
  const auto installed = Shell("cd / && env -u LD_LIBRARY_PATH '" + dir +
                               "/moved/bin/minihost' demo '" + dir + "/installed'");
  ASSERT_EQ(installed.ExitCode(), 0) << installed.err;
  const auto built = Shell(std::string(SABRE_BIN_DIR) + "/minihost demo '" + dir + "/built'");
  ASSERT_EQ(built.ExitCode(), 0) << built.err;
  const std::string result = testsupport::ReadFile(dir + "/built/result.dat");
  // Two empty results would compare equal, so the size is checked before the comparison.
  EXPECT_GT(result.size(), 100000u);
  // Compared inside EXPECT_TRUE so that a difference does not print two files of this size.
  EXPECT_TRUE(testsupport::ReadFile(dir + "/installed/result.dat") == result);
  // Reached only if no ASSERT has ended the test; after such a failure the folder stays behind for
  // inspection.
  EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}

TEST(Install, PackagesHoldTheProgramTheAddOnsAndTheHostLibrary) {
  const std::string dir = testsupport::MakeTempDir("sabre_package_");
  const auto pack = Shell(std::string(SABRE_CPACK) + " --config '" + SABRE_BUILD_DIR +
                          "/CPackConfig.cmake' -B '" + dir + "'");
  ASSERT_EQ(pack.ExitCode(), 0) << pack.out << pack.err;
  const std::string version = SABRE_VERSION;

  const std::string tarName = "sabrevane-" + version + "-Linux";
  const auto tar = Shell("tar -tzf '" + dir + "/" + tarName + ".tar.gz'");
  ASSERT_EQ(tar.ExitCode(), 0) << tar.err;
  // The line break closes the match: lib/libSabrevane.so is not satisfied by a longer name that
  // merely begins the same way.
  for (const char* file : kInstalled)
    EXPECT_TRUE(Contains(tar.out, tarName + "/" + file + "\n")) << file << "\n" << tar.out;

  // The name carries amd64, so the test expects a package built for that architecture.
  const std::string deb = dir + "/sabrevane_" + version + "_amd64.deb";
  const auto contents = Shell("dpkg-deb -c '" + deb + "'");
  ASSERT_EQ(contents.ExitCode(), 0) << contents.err;
  // dpkg-deb -c prints a long listing with the path last. The blank before ./usr/ and the line
  // break after the name pin the whole path, under usr instead of the archive's top folder.
  for (const char* file : kInstalled)
    EXPECT_TRUE(Contains(contents.out, std::string(" ./usr/") + file + "\n")) << file << "\n"
                                                                              << contents.out;
  // Asked for several fields, dpkg-deb puts the field name before each value, which the checks
  // below rely on.
  const auto fields = Shell("dpkg-deb -f '" + deb + "' Package Version Depends");
  ASSERT_EQ(fields.ExitCode(), 0) << fields.err;
  EXPECT_TRUE(Contains(fields.out, "Package: sabrevane\n")) << fields.out;
  EXPECT_TRUE(Contains(fields.out, "Version: " + version + "\n")) << fields.out;
  // Taken from the libraries the files need: the C and C++ runtime.
  EXPECT_TRUE(Contains(fields.out, "libc6 (>=")) << fields.out;
  // The match stops at ">=", so a minimum version must be present but its number may vary with the
  // build machine.
  EXPECT_TRUE(Contains(fields.out, "libstdc++6 (>=")) << fields.out;
  EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}

}  // namespace
