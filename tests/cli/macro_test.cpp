// The macro files of the batch host: what each command of the subset reads, quoting, commands
// over several lines, and errors that name the file and the line.
#include "minihost/macro.h"

#include <gtest/gtest.h>

#include <string>

using minihost::Macro;
using minihost::MacroCommand;
using minihost::ParseMacro;

namespace {

// Parses text that must be valid. It uses EXPECT because ASSERT cannot be used in a function that
// returns a value, so after an error the caller still gets the macro as far as it was filled. The
// folder of the file name matters: it is what |MFBD| becomes.
Macro Parse(const std::string& text, const std::string& file = "jobs/job.mcr") {
  Macro m;
  std::string error;
  EXPECT_TRUE(ParseMacro(text, file, &m, &error)) << error;
  return m;
}

// Parses text that must fail and returns the message. The fixed name job.mcr is the one the
// expected messages begin with.
std::string ErrorOf(const std::string& text) {
  Macro m;
  std::string error;
  EXPECT_FALSE(ParseMacro(text, "job.mcr", &m, &error));
  return error;
}

TEST(Macro, ReadsEveryCommandOfTheSubset) {
  const Macro m = Parse(
      "#!MC 1410\n"
      "# a comment line\n"
      "   # an indented comment\n"
      "$!LOADADDON \"SabrevaneCmd\"\n"
      "$!READDATASET  '\"|MFBD|/model.dat\" '\n"
      "  READDATAOPTION = NEW\n"
      "  RESETSTYLE = YES\n"
      "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='fp, -1e-6, 1, |MFBD|/materials.txt'\n"
      "$!AddOnCommand\n"
      "  AddOnID = \"SabrevaneCmd\"\n"
      "  Command = \"intsurfaceslip, -1e-6, 1, North, South\"\n"
      "$!WRITEDATASET \"out/result.dat\"\n"
      "  INCLUDETEXT = NO\n");
  // Thirteen lines give five commands: the header, the comments and the indented option lines add
  // none of their own.
  ASSERT_EQ(m.commands.size(), 5u);
  EXPECT_EQ(m.commands[0].kind, MacroCommand::LoadAddOn);
  EXPECT_EQ(m.commands[0].file, "SabrevaneCmd");
  EXPECT_EQ(m.commands[0].line, 4);
  EXPECT_EQ(m.commands[1].kind, MacroCommand::ReadDataSet);
  // The outer single quotes, the inner double quotes and the blank between them are gone, and
  // |MFBD| has become jobs, the folder of jobs/job.mcr.
  EXPECT_EQ(m.commands[1].file, "jobs/model.dat");
  EXPECT_EQ(m.commands[2].kind, MacroCommand::AddOnCommand);
  EXPECT_EQ(m.commands[2].addOnId, "SabrevaneCmd");
  EXPECT_EQ(m.commands[2].command, "fp, -1e-6, 1, jobs/materials.txt");
  EXPECT_EQ(m.commands[3].command, "intsurfaceslip, -1e-6, 1, North, South");
  EXPECT_EQ(m.commands[3].line, 9);
  EXPECT_EQ(m.commands[4].kind, MacroCommand::WriteDataSet);
  // A relative path without |MFBD| stays as written; the macro folder is not put before it.
  EXPECT_EQ(m.commands[4].file, "out/result.dat");
}

TEST(Macro, QuotesEscapesAndTextOverSeveralLines) {
  const Macro m = Parse(
      "#!MC 1410\n"
      "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='cfs, 1, \\'Step 1\\', \"two\", \\d'\n"
      "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND=\"it's \\\"quoted\\\"\"\n"
      "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='first line,\n  second line'\n"
      "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND=''\n",
      "job.mcr");
  ASSERT_EQ(m.commands.size(), 4u);
  // A backslash is dropped only where it escapes the quote: \'Step 1\' becomes 'Step 1', while \d
  // keeps its backslash. Double quotes inside single quotes need no escape.
  EXPECT_EQ(m.commands[0].command, "cfs, 1, 'Step 1', \"two\", \\d");
  EXPECT_EQ(m.commands[1].command, "it's \"quoted\"");
  // The line break and the indentation inside the quotes belong to the command text.
  EXPECT_EQ(m.commands[2].command, "first line,\n  second line");
  EXPECT_EQ(m.commands[3].command, "");
  EXPECT_EQ(m.commands[3].line, 6);  // lines inside the quoted text are counted
}

TEST(Macro, ErrorsNameTheFileAndTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The line is where the fault begins: an unsupported option value reports the option's own line
  // (3), a missing COMMAND reports the command's line (2), and an unclosed quote reports the line
  // that opens it, not the end of the text.
  const Case cases[] = {
      {"", "job.mcr:1: expected the macro header #!MC 1410, found an empty file"},
      {"$!LOADADDON \"x\"\n",
       "job.mcr:1: expected the macro header #!MC 1410, found '$!LOADADDON \"x\"'"},
      {"#!MC 1410\n\n$!PAGECONTROL CREATE\n", "job.mcr:3: unknown macro command $!PAGECONTROL"},
      {"#!MC 1410\n$!LOADADDON SabrevaneCmd\n",
       "job.mcr:2: $!LOADADDON expects one quoted add-on name"},
      {"#!MC 1410\n$!READDATASET '\"a.dat\" \"b.dat\"'\n",
       "job.mcr:2: $!READDATASET reads one data file here, the list names 2"},
      {"#!MC 1410\n$!READDATASET \"a.dat\"\n  READDATAOPTION = APPEND\n",
       "job.mcr:3: READDATAOPTION = APPEND is not supported; a data set is always read as new"},
      {"#!MC 1410\n$!ADDONCOMMAND ADDONID='SabrevaneCmd'\n",
       "job.mcr:2: $!ADDONCOMMAND needs ADDONID='...' and COMMAND='...'"},
      {"#!MC 1410\n$!ADDONCOMMAND ADDONID='A' COMMAND='x' MODE=2\n",
       "job.mcr:2: unknown option MODE of $!ADDONCOMMAND"},
      {"#!MC 1410\n\n$!ADDONCOMMAND ADDONID='A' COMMAND='open\n\n",
       "job.mcr:3: the text quoted with ' is not closed"},
      {"#!MC 1410\nLOADADDON \"x\"\n",
       "job.mcr:2: expected a command beginning with $!, found 'LOADADDON'"},
      {"#!MC 1410\n$!WRITEDATASET \"\"\n", "job.mcr:2: $!WRITEDATASET names an empty file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ErrorOf(c.text), c.error);
  }
}

TEST(Macro, MacroFolderOfAFileInTheWorkingFolder) {
  const Macro m = Parse("#!MC 1410\n$!READDATASET \"|MFBD|/m.dat\"\n", "job.mcr");
  // A file name without a folder makes |MFBD| a dot, so the path stays relative to the working
  // folder and does not turn into /m.dat.
  EXPECT_EQ(m.commands.at(0).file, "./m.dat");
  // A folder that begins with a blank keeps it: the add-on trims the paths it is handed.
  const Macro b = Parse(
      "#!MC 1410\n$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='fp, -1e-6, 1, |MFBD|/m.txt'\n",
      " jobs/job.mcr");
  // The "./" put in front keeps the blank away from the start of the path, where trimming would
  // remove it.
  EXPECT_EQ(b.commands.at(0).command, "fp, -1e-6, 1, ./ jobs/m.txt");
}

}  // namespace
