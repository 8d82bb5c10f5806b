#pragma once
// CCommandLineOptions: the program's command line as named options with
// values, besides the file name and flags of the base record. An option is
// a switch (its name compared in upper case); the plain argument right
// after it is its value, and a switch with no plain argument after it has
// the empty value. The print switches "p" and "pt" are options with the
// empty value: the plain argument after them is the file to print. Not thread-safe; read it after
// ParseCommandLine.

#include <map>
#include <string>

#include "sgappshare/commandlineinfo.h"

namespace sgappshare {

class CCommandLineOptions : public CCommandLineInfo {
 public:
  using Options = std::map<std::u16string, std::u16string>;

  CCommandLineOptions() = default;
  ~CCommandLineOptions() override = default;

  void ParseParam(const std::u16string& param, bool isSwitch, bool isLast) override;

  virtual bool HasOption(const std::u16string& name) const;
  // False, with `value` untouched, when the option was not given.
  virtual bool GetOption(const std::u16string& name, std::u16string& value) const;
  virtual Options GetOptions() const;

 private:
  std::u16string m_pendingName;
  Options m_options;
};

}  // namespace sgappshare
