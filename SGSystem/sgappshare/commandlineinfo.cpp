/*
 * Splits a command-line text into arguments and sorts them into a record. ParseCommandLine strips
 * the switch mark and calls the virtual ParseParam, which passes the argument to the switch or
 * plain handler and then to ParseLast. Order matters: printer names are taken only once the
 * print-to switch has been seen, and the final command is settled at the last argument. With no
 * arguments the record keeps its defaults.
 */
#include "sgappshare/commandlineinfo.h"

#include <cwctype>

namespace sgappshare {

namespace {

// Only the text is lowered, so the name has to be given in lower case. Both must end together,
// which keeps "p" from matching "pt".
bool EqualsIgnoringCase(const std::u16string& text, const char* name) {
  size_t i = 0;
  for (; i < text.size() && name[i] != '\0'; ++i) {
    if (std::towlower(static_cast<wint_t>(text[i])) != static_cast<wint_t>(name[i])) return false;
  }
  return i == text.size() && name[i] == '\0';
}

}  // namespace

void CCommandLineInfo::ParseParam(const std::u16string& param, bool isSwitch, bool isLast) {
  if (isSwitch) {
    ParseParamFlag(param);
  } else {
    ParseParamNotFlag(param);
  }
  ParseLast(isLast);
}

// A later command switch replaces an earlier one, and an unknown switch changes nothing.
void CCommandLineInfo::ParseParamFlag(const std::u16string& flag) {
  if (EqualsIgnoringCase(flag, "pt")) {
    m_nShellCommand = FilePrintTo;
  } else if (EqualsIgnoringCase(flag, "p")) {
    m_nShellCommand = FilePrint;
  } else if (EqualsIgnoringCase(flag, "dde")) {
    m_nShellCommand = FileDDE;
  } else if (EqualsIgnoringCase(flag, "register") || EqualsIgnoringCase(flag, "regserver")) {
    m_nShellCommand = AppRegister;
  } else if (EqualsIgnoringCase(flag, "unregister") || EqualsIgnoringCase(flag, "unregserver")) {
    m_nShellCommand = AppUnregister;
  } else if (EqualsIgnoringCase(flag, "embedding")) {
    m_bRunEmbedded = true;
    m_bShowSplash = false;
  } else if (EqualsIgnoringCase(flag, "automation")) {
    m_bRunAutomated = true;
    m_bShowSplash = false;
  }
}

void CCommandLineInfo::ParseParamNotFlag(const std::u16string& param) {
  if (m_strFileName.empty()) {
    m_strFileName = param;
  } else {
    FillPrinter(param);
  }
}

// After "/pt FILE", the arguments "A B C" become printer, driver and port; a fourth is dropped. An
// empty argument leaves its place open for the next one.
void CCommandLineInfo::FillPrinter(const std::u16string& param) {
  if (m_nShellCommand != FilePrintTo) return;
  if (m_strPrinterName.empty()) {
    m_strPrinterName = param;
  } else if (m_strDriverName.empty()) {
    m_strDriverName = param;
  } else if (m_strPortName.empty()) {
    m_strPortName = param;
  }
}

void CCommandLineInfo::ParseLast(bool isLast) {
  if (!isLast) return;
  // Only an untouched command turns into opening, so "/p FILE" remains a print command.
  if (m_nShellCommand == FileNew && !m_strFileName.empty()) m_nShellCommand = FileOpen;
  m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}

std::vector<std::u16string> SplitCommandLine(const std::u16string& text) {
  std::vector<std::u16string> arguments;
  size_t i = 0;
  while (true) {
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    // Reached after trailing blanks, so they add no empty argument; a pair of quotes with nothing
    // inside does add one.
    if (i == text.size()) break;
    std::u16string argument;
    bool quoted = false;
    // An unclosed quote makes the argument run to the end of the text.
    for (; i < text.size() && (quoted || (text[i] != u' ' && text[i] != u'\t')); ++i) {
      if (text[i] == u'\\') {
        size_t end = i;
        while (end < text.size() && text[end] == u'\\') ++end;
        const size_t backslashes = end - i;
        if (end < text.size() && text[end] == u'"') {
          // Three backslashes before a quote give one backslash and a literal quote; two give one
          // backslash, and the quote toggles grouping.
          argument.append(backslashes / 2, u'\\');
          if (backslashes % 2 == 1) {
            argument += u'"';
          } else {
            quoted = !quoted;
          }
          i = end;
        } else {
          argument.append(backslashes, u'\\');
          // One short of the run's end, because the loop's own increment then lands on the
          // character after it.
          i = end - 1;
        }
      } else if (text[i] == u'"') {
        quoted = !quoted;
      } else {
        argument += text[i];
      }
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

void ParseCommandLine(const std::vector<std::u16string>& arguments, CCommandLineInfo& info) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::u16string& argument = arguments[i];
    // Absolute paths begin with a slash here too: an argument with a second
    // slash is a path, since no switch name holds one.
    const bool isSwitch = !argument.empty() &&
                          (argument[0] == u'-' ||
                           (argument[0] == u'/' && argument.find(u'/', 1) == std::u16string::npos));
    info.ParseParam(isSwitch ? argument.substr(1) : argument, isSwitch, i + 1 == arguments.size());
  }
}

}  // namespace sgappshare
