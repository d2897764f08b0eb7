// Macro files: the part of the host's macro language that a batch job needs.
//
//   #!MC 1410                                      header, first line
//   # a comment                                    comment lines begin with '#'
//   $!LOADADDON "SabrevaneCmd"                     an add-on by name or by path
//   $!READDATASET "model.dat"                      also '"model.dat"', as the host writes it,
//     READDATAOPTION = NEW                         with options on the following lines
//   $!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='cfs, 90, 0, ...'
//   $!WRITEDATASET "result.dat"
//
// A command may run over several lines; a quoted value may too. Values are quoted with ' or ";
// a backslash before a quote of the same kind stands for that quote. |MFBD| in a value is the
// folder of the macro file.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace minihost {

struct MacroCommand {
  enum Kind { LoadAddOn, ReadDataSet, AddOnCommand, WriteDataSet };
  Kind kind = LoadAddOn;
  std::string file;     // add-on name or path; data file
  std::string addOnId;  // AddOnCommand
  std::string command;  // AddOnCommand: the text handed to the add-on
  int line = 0;         // line of the command's first word
};

struct Macro {
  std::string fileName;
  std::vector<MacroCommand> commands;
};

// Parses macro text. On an error returns false with "FILE:LINE: what was wrong".
bool ParseMacro(const std::string& text, const std::string& fileName, Macro* macro,
                std::string* error);
// Reads and parses a macro file; an unreadable file is an error too.
bool ReadMacroFile(const std::string& fileName, Macro* macro, std::string* error);

// How a run ended: process exit codes of the batch host.
enum class RunStatus { Ok = 0, CommandFailed = 1, InputError = 2 };

// What a run needs from the rest of the host. Each hook answers false with an error text.
struct MacroHooks {
  std::function<bool(const std::string& file, std::string* error)> readDataSet;
  std::function<bool(const std::string& file, std::string* error)> writeDataSet;
};

// Runs the commands in order against the host's data set and registered add-ons. Stops at the
// first add-on command that returns false (CommandFailed) or at the first command that cannot
// be carried out (InputError); the message, with file and line, goes to standard error.
RunStatus RunMacro(const Macro& macro, const MacroHooks& hooks);

}  // namespace minihost
