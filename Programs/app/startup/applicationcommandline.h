#pragma once
// CApplicationCommandLine: the program's arguments as the options of its
// start. "-" or "/" begins an option only for the program's own option
// names (shutdownmsg, Session, Features, RsConfig, Lib, AppSettingsName) and
// the standard switches of the command-line record (p, pt, dde, register,
// regserver, unregister, unregserver, embedding, automation), compared
// without regard to case; any other argument is plain, so that a path such
// as "/home/u/a.sgfav" is the file to open. An option's value is the plain
// argument right after it.
//
// The arguments are outside data and bounded: the first kMaxArguments are
// read, the rest ignored; an argument longer than kMaxArgumentLength units
// is read as an empty argument in its place, so an option whose value was
// too long gets the empty value and never the argument after it. Not
// thread-safe.

#include <cstddef>
#include <string>
#include <vector>

#include "sgappshare/commandlineoptions.h"

class CApplicationCommandLine : public sgappshare::CCommandLineOptions {
 public:
  static constexpr std::size_t kMaxArguments = 64;
  static constexpr std::size_t kMaxArgumentLength = 4096;

  // The arguments after the program's name.
  void Parse(const std::vector<std::u16string>& arguments);
  // The arguments of main after the program's name, from UTF-8, as far as
  // the bounds read them.
  static std::vector<std::u16string> ArgumentsOfMain(int argc, const char* const* argv);

  // Whether the text (without its "-" or "/") names an option or switch.
  static bool IsOptionName(const std::u16string& name);

  // How many arguments were ignored or emptied by the bounds.
  std::size_t GetRefusedCount() const { return m_refused; }

 private:
  std::size_t m_refused = 0;
};
