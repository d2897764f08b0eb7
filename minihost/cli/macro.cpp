/*
 * Reads a macro in three stages and then runs it. Tokenize cuts the text into tokens, Group
 * gathers them into one statement per directive, and ParseMacro checks each statement and turns it
 * into a typed command. Every token keeps its line number, which is how later stages can name the
 * place of an error. The whole text is parsed before RunMacro starts, so a syntax error near the
 * end stops the job before its first command has any effect. RunMacro then works on the shared
 * host state, where a loaded add-on must have registered its handler before a command can address
 * it.
 */
#include "minihost/macro.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "minihost/addon_loader.h"
#include "minihost/host_state.h"
#include "minihost/message_text.h"
#include "platform/files.h"

namespace minihost {
namespace {

// The line is where the token starts; for a quoted value that is the line of the opening quote.
// The text of a quoted value comes without its outer quotes, and the kind tells it from a bare
// word.
struct Token {
  enum Kind { Directive, Word, Quoted, Equals };
  Kind kind;
  std::string text;
  int line;
};

std::string Where(const std::string& file, int line) {
  return file + ":" + std::to_string(line) + ": ";
}

std::string Shown(const std::string& text) {
  return QuotedForMessage(text, '\'');
}

// The cast to unsigned char matters: toupper is undefined for the negative values a plain char can
// have with bytes above 0x7F.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Folder of the macro file, as |MFBD| stands for it. A relative folder that begins with a
// blank or an unprintable byte gets a leading "./", since an add-on trims the paths it is given.
std::string MacroFolder(const std::string& fileName) {
  const size_t slash = platform::LastPathSeparator(fileName);
  // Examples: "job.mcr" gives ".", "/job.mcr" gives "/" and "runs/job.mcr" gives "runs". Without
  // the second case a file in the root folder would yield an empty folder name.
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  const unsigned char first = static_cast<unsigned char>(fileName[0]);
  if (first <= 0x20 || first >= 0x7F) return "./" + fileName.substr(0, slash);
  return fileName.substr(0, slash);
}

// The search goes on behind the inserted text, so a replacement that itself contains the searched
// text is not expanded again and the loop ends. The searched text must not be empty.
std::string ReplaceAll(std::string s, const std::string& what, const std::string& with) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
  return s;
}

// Splits macro text into tokens; the header line and comment lines are dropped here.
bool Tokenize(const std::string& text, const std::string& file, std::vector<Token>* tokens,
              std::string* error) {
  size_t i = 0;
  int line = 1;
  bool atLineStart = true;  // only blanks seen on this line so far
  bool headerSeen = false;
  const size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
      atLineStart = true;
      continue;
    }
    // Blanks leave atLineStart as it is, so an indented '#' still begins a comment.
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    // This test has to stand before the comment test, because the header begins with '#' too and
    // would otherwise be dropped as a comment.
    if (!headerSeen) {
      // The first line that is not blank must be the header.
      size_t end = text.find('\n', i);
      if (end == std::string::npos) end = n;
      std::string header = text.substr(i, end - i);
      while (!header.empty() && std::isspace(static_cast<unsigned char>(header.back())))
        header.pop_back();
      int version = 0;
      char rest = 0;
      // The extra %c detects trailing text: "#!MC 1410" converts one item and passes, "#!MC 1410
      // x" converts two and is refused. Any positive version number is accepted.
      if (std::sscanf(header.c_str(), "#!MC %d %c", &version, &rest) != 1 || version <= 0) {
        *error = Where(file, line) + "expected the macro header #!MC 1410, found " + Shown(header);
        return false;
      }
      headerSeen = true;
      // Stops on the newline without consuming it, so that the branch at the top of the loop
      // counts the line. Comments end the same way.
      i = end;
      continue;
    }
    if (c == '#' && atLineStart) {
      while (i < n && text[i] != '\n') ++i;
      continue;
    }
    // From here on a '#' on this line is ordinary text and becomes part of a word.
    atLineStart = false;
    if (c == '$' && i + 1 < n && text[i + 1] == '!') {
      size_t j = i + 2;
      while (j < n && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
      // Directive names are stored in upper case, so $!ReadDataSet and $!READDATASET are the same
      // command in later comparisons.
      tokens->push_back({Token::Directive, Upper(text.substr(i + 2, j - i - 2)), line});
      i = j;
      continue;
    }
    if (c == '=') {
      tokens->push_back({Token::Equals, "=", line});
      ++i;
      continue;
    }
    if (c == '\'' || c == '"') {
      // The line counter moves on inside a value that spans lines, so the starting line is kept
      // for the token and for the error about a missing closing quote.
      const int startLine = line;
      std::string value;
      size_t j = i + 1;
      bool closed = false;
      while (j < n) {
        const char d = text[j];
        // Only a backslash directly before the enclosing kind of quote is dropped: 'it\'s' gives
        // it's. Any other backslash stays in the value, as in 'a\b'.
        if (d == '\\' && j + 1 < n && text[j + 1] == c) {
          value += c;
          j += 2;
          continue;
        }
        if (d == c) {
          closed = true;
          ++j;
          break;
        }
        if (d == '\n') ++line;
        value += d;
        ++j;
      }
      if (!closed) {
        *error =
            Where(file, startLine) + "the text quoted with " + std::string(1, c) + " is not closed";
        return false;
      }
      tokens->push_back({Token::Quoted, value, startLine});
      i = j;
      continue;
    }
    // The first character is neither a blank, '=' nor a quote, so a word has at least one
    // character and the outer loop moves forward. Stopping at '=' makes NAME=VALUE three tokens,
    // just as with blanks around the sign.
    size_t j = i;
    while (j < n && !std::isspace(static_cast<unsigned char>(text[j])) && text[j] != '=' &&
           text[j] != '\'' && text[j] != '"')
      ++j;
    tokens->push_back({Token::Word, text.substr(i, j - i), line});
    i = j;
  }
  if (!headerSeen) {
    *error = Where(file, 1) + "expected the macro header #!MC 1410, found an empty file";
    return false;
  }
  return true;
}

// One command: its directive, its positional values and its NAME = VALUE options.
struct Statement {
  std::string name;
  int line = 0;
  std::vector<Token> values;
  std::vector<std::pair<std::string, Token>> options;
};

// A statement runs from its directive to the next one, whatever the line breaks between them.
// Whether its values and options suit the command is left to ParseMacro.
bool Group(const std::vector<Token>& tokens, const std::string& file,
           std::vector<Statement>* statements, std::string* error) {
  for (size_t i = 0; i < tokens.size();) {
    const Token& t = tokens[i];
    if (t.kind != Token::Directive) {
      *error = Where(file, t.line) + "expected a command beginning with $!, found " + Shown(t.text);
      return false;
    }
    Statement s;
    s.name = t.text;
    s.line = t.line;
    ++i;
    while (i < tokens.size() && tokens[i].kind != Token::Directive) {
      const Token& v = tokens[i];
      if (v.kind == Token::Equals) {
        *error = Where(file, v.line) + "'=' without an option name in $!" + s.name;
        return false;
      }
      // Looks one token ahead: a word followed by '=' starts an option and takes three tokens, any
      // other word is a positional value. A quoted text is never an option name, so an '=' after
      // it is reported on the next turn.
      if (v.kind == Token::Word && i + 1 < tokens.size() && tokens[i + 1].kind == Token::Equals) {
        // The bounds test comes first and guards the two look-ups of the third token behind it.
        if (i + 2 >= tokens.size() || tokens[i + 2].kind == Token::Directive ||
            tokens[i + 2].kind == Token::Equals) {
          *error = Where(file, v.line) + "option " + v.text + " of $!" + s.name + " has no value";
          return false;
        }
        s.options.push_back({Upper(v.text), tokens[i + 2]});
        i += 3;
        continue;
      }
      s.values.push_back(v);
      ++i;
    }
    statements->push_back(std::move(s));
  }
  return true;
}

// The file of $!READDATASET: a quoted name, or a quoted list of double-quoted names.
bool DataFileOf(const Statement& s, const std::string& file, std::string* name,
                std::string* error) {
  if (s.values.size() != 1 || s.values[0].kind != Token::Quoted) {
    *error = Where(file, s.line) + "$!" + s.name + " expects one quoted file name";
    return false;
  }
  // The tokenizer has removed the outer quotes, so '"model.dat"' arrives as "model.dat" with its
  // inner quotes and takes the list branch, while a plain model.dat is used as it is.
  const std::string& v = s.values[0].text;
  if (v.find('"') == std::string::npos) {
    *name = v;
  } else {
    std::vector<std::string> names;
    size_t at = 0;
    while ((at = v.find('"', at)) != std::string::npos) {
      const size_t end = v.find('"', at + 1);
      if (end == std::string::npos) {
        *error = Where(file, s.line) + "unbalanced \" in the file list of $!" + s.name;
        return false;
      }
      names.push_back(v.substr(at + 1, end - at - 1));
      // Continues behind the closing quote, which would otherwise be taken for the opening quote
      // of another name. Text between two names, such as blanks, is skipped.
      at = end + 1;
    }
    if (names.size() != 1) {
      *error = Where(file, s.line) + "$!" + s.name + " reads one data file here, the list names " +
               std::to_string(names.size());
      return false;
    }
    *name = names[0];
  }
  // Catches both an empty value and a list whose single name is empty.
  if (name->empty()) {
    *error = Where(file, s.line) + "$!" + s.name + " names an empty file";
    return false;
  }
  return true;
}

}  // namespace

// Tokenizing and grouping errors leave the macro as it was, but an error found in a later
// statement leaves it with the commands before that one. Use the macro only after a true result.
bool ParseMacro(const std::string& text, const std::string& fileName, Macro* macro,
                std::string* error) {
  std::vector<Token> tokens;
  std::vector<Statement> statements;
  if (!Tokenize(text, fileName, &tokens, error) || !Group(tokens, fileName, &statements, error))
    return false;
  const std::string folder = MacroFolder(fileName);
  macro->fileName = fileName;
  macro->commands.clear();
  for (const Statement& s : statements) {
    MacroCommand c;
    c.line = s.line;
    if (s.name == "LOADADDON") {
      c.kind = MacroCommand::LoadAddOn;
      if (s.values.size() != 1 || s.values[0].kind != Token::Quoted || !s.options.empty() ||
          s.values[0].text.empty()) {
        *error = Where(fileName, s.line) + "$!LOADADDON expects one quoted add-on name";
        return false;
      }
      c.file = s.values[0].text;
    } else if (s.name == "READDATASET" || s.name == "WRITEDATASET") {
      c.kind = s.name == "READDATASET" ? MacroCommand::ReadDataSet : MacroCommand::WriteDataSet;
      if (!DataFileOf(s, fileName, &c.file, error)) return false;
      // Options other than READDATAOPTION are accepted and have no effect.
      for (const auto& o : s.options) {
        if (o.first == "READDATAOPTION" && Upper(o.second.text) != "NEW") {
          *error = Where(fileName, o.second.line) + "READDATAOPTION = " + o.second.text +
                   " is not supported; a data set is always read as new";
          return false;
        }
      }
    } else if (s.name == "ADDONCOMMAND") {
      c.kind = MacroCommand::AddOnCommand;
      bool haveId = false, haveCommand = false;
      // When an option is given twice, the last value counts.
      for (const auto& o : s.options) {
        if (o.first == "ADDONID") {
          c.addOnId = o.second.text;
          haveId = true;
        } else if (o.first == "COMMAND") {
          c.command = o.second.text;
          haveCommand = true;
        } else {
          *error =
              Where(fileName, o.second.line) + "unknown option " + o.first + " of $!ADDONCOMMAND";
          return false;
        }
      }
      if (!s.values.empty()) {
        *error = Where(fileName, s.values[0].line) + "unexpected '" + s.values[0].text +
                 "' in $!ADDONCOMMAND";
        return false;
      }
      if (!haveId || !haveCommand) {
        *error = Where(fileName, s.line) + "$!ADDONCOMMAND needs ADDONID='...' and COMMAND='...'";
        return false;
      }
    } else {
      *error = Where(fileName, s.line) + "unknown macro command $!" + s.name;
      return false;
    }
    // The folder goes in after parsing, so a quote or '=' in its name cannot change how the macro
    // is split. Add-on names and paths are expanded as well; the add-on identifier is not.
    c.file = ReplaceAll(c.file, "|MFBD|", folder);
    c.command = ReplaceAll(c.command, "|MFBD|", folder);
    macro->commands.push_back(std::move(c));
  }
  return true;
}

bool ReadMacroFile(const std::string& fileName, Macro* macro, std::string* error) {
  // Tested first because some systems let a folder be opened and fail only on reading, which would
  // give a less helpful message.
  if (platform::IsDirectory(fileName)) {
    *error = fileName + ": is a folder, not a macro file";
    return false;
  }
  std::string text;
  switch (platform::ReadFileText(fileName, &text)) {
    case platform::ReadResult::CannotOpen:
      *error = fileName + ": cannot open the macro file for reading";
      return false;
    case platform::ReadResult::CannotRead:
      *error = fileName + ": cannot read the macro file";
      return false;
    case platform::ReadResult::Ok:
      break;
  }
  return ParseMacro(text, fileName, macro, error);
}

// A failure stops the run but undoes nothing: data sets read or written and add-ons loaded by
// earlier commands stay.
RunStatus RunMacro(const Macro& macro, const MacroHooks& hooks) {
  for (const MacroCommand& c : macro.commands) {
    const std::string where = Where(macro.fileName, c.line);
    std::string error;
    switch (c.kind) {
      case MacroCommand::LoadAddOn:
        if (!LoadAddOn(c.file, &error)) {
          std::fprintf(stderr, "%s%s\n", where.c_str(), error.c_str());
          return RunStatus::InputError;
        }
        break;
      case MacroCommand::ReadDataSet:
      case MacroCommand::WriteDataSet: {
        const auto& hook =
            c.kind == MacroCommand::ReadDataSet ? hooks.readDataSet : hooks.writeDataSet;
        // Calling an empty std::function would throw, so a host that lacks the hook gets an
        // ordinary error instead.
        if (!hook) {
          std::fprintf(stderr, "%sdata files cannot be %s by this host\n", where.c_str(),
                       c.kind == MacroCommand::ReadDataSet ? "read" : "written");
          return RunStatus::InputError;
        }
        if (!hook(c.file, &error)) {
          std::fprintf(stderr, "%s%s\n", where.c_str(), error.c_str());
          return RunStatus::InputError;
        }
        break;
      }
      case MacroCommand::AddOnCommand: {
        // The loop does not stop at the first match, so the entry registered last for an
        // identifier is the one used.
        MacroCommandCallback_pf callback = nullptr;
        for (const MacroCommandEntry& e : Host().macroCommands)
          if (e.addOnId == c.addOnId) callback = e.callback;
        if (callback == nullptr) {
          std::fprintf(stderr, "%sno add-on has registered the command identifier '%s'\n",
                       where.c_str(), c.addOnId.c_str());
          return RunStatus::InputError;
        }
        // The add-on may split the text in place: hand it a writable copy.
        std::vector<char> text(c.command.begin(), c.command.end());
        // The characters were copied without a terminator, and the callback receives nothing but a
        // pointer.
        text.push_back('\0');
        char* errMsg = nullptr;
        const bool ok = callback(text.data(), &errMsg);
        // Pushes out what the command printed before any error message is written, which keeps the
        // two streams in order when they go to the same place.
        std::fflush(stdout);
        if (!ok) {
          std::fprintf(stderr, "%s%s\n", where.c_str(),
                       errMsg != nullptr ? errMsg : "the add-on command failed");
          if (errMsg != nullptr) TecUtilStringDealloc(&errMsg);
          return RunStatus::CommandFailed;
        }
        // A message can be set even on success. It is not shown then, but still has to be released
        // through the host's own function.
        if (errMsg != nullptr) TecUtilStringDealloc(&errMsg);
        break;
      }
    }
  }
  return RunStatus::Ok;
}

}  // namespace minihost
