#pragma once
// CCommandLineInfo: the program's command-line record. ParseCommandLine
// hands it every argument in order through ParseParam; the record keeps the
// file name, the printer of a print-to command, the shell command and
// whether a splash screen is wanted. Not thread-safe; one record per parse.

#include <string>
#include <vector>

namespace sgappshare {

class CCommandLineInfo {
 public:
  enum EShellCommand {
    FileNew,
    FileOpen,
    FilePrint,
    FilePrintTo,
    FileDDE,
    AppRegister,
    AppUnregister,
    FileNothing,
  };

  CCommandLineInfo() = default;
  virtual ~CCommandLineInfo() = default;
  CCommandLineInfo(const CCommandLineInfo&) = delete;
  CCommandLineInfo& operator=(const CCommandLineInfo&) = delete;

  // One argument; `isSwitch` when it began with a slash or a hyphen, which
  // `param` then no longer holds; `isLast` for the last argument.
  virtual void ParseParam(const std::u16string& param, bool isSwitch, bool isLast);

  std::u16string m_strFileName;
  std::u16string m_strPrinterName;
  std::u16string m_strDriverName;
  std::u16string m_strPortName;
  EShellCommand m_nShellCommand = FileNew;
  bool m_bShowSplash = true;
  bool m_bRunEmbedded = false;
  bool m_bRunAutomated = false;

 protected:
  // The record's own handling of a switch and of a plain argument.
  void ParseParamFlag(const std::u16string& flag);
  void ParseParamNotFlag(const std::u16string& param);
  // A print-to command's printer, driver and port, first empty one first.
  void FillPrinter(const std::u16string& param);
  // After the last argument: an opened file becomes the command, and the
  // splash screen is wanted unless the program runs as a server.
  void ParseLast(bool isLast);
};

// The arguments of one command-line text: blanks and tabs part them; a
// double quote starts or ends a stretch in which blanks belong to the
// argument; 2n backslashes before a quote give n and the quote groups,
// 2n + 1 give n and a literal quote; other backslashes stand as they are.
std::vector<std::u16string> SplitCommandLine(const std::u16string& text);

// Hands each argument (the program's own name not included) to the record.
// A switch begins with a hyphen, or with a slash and holds no other slash.
void ParseCommandLine(const std::vector<std::u16string>& arguments, CCommandLineInfo& info);

}  // namespace sgappshare
