#include "sgappshare/commandlineoptions.h"

#include <cwctype>

namespace sgappshare {

namespace {

std::u16string UpperCase(const std::u16string& text) {
  std::u16string upper(text);
  for (char16_t& unit : upper) unit = static_cast<char16_t>(std::towupper(unit));
  return upper;
}

}  // namespace

void CCommandLineOptions::ParseParam(const std::u16string& param, bool isSwitch, bool isLast) {
  const bool printing = m_nShellCommand == FilePrint || m_nShellCommand == FilePrintTo;
  if (isSwitch) {
    m_pendingName = UpperCase(param);
    m_options[m_pendingName].clear();
    ParseParamFlag(param);
    // "/p FILE" and "/pt FILE PRINTER DRIVER PORT": the print switches are
    // followed by the file to print, which is no value of theirs.
    if (m_pendingName == u"P" || m_pendingName == u"PT") m_pendingName.clear();
  } else if (!m_pendingName.empty()) {
    // An option's value is never the file name, but a print-to command's
    // printer may still come from it.
    m_options[m_pendingName] = param;
    m_pendingName.clear();
    FillPrinter(param);
  } else if ((m_nShellCommand == FileNew || printing) && m_strFileName.empty()) {
    m_strFileName = param;
  } else {
    FillPrinter(param);
  }
  ParseLast(isLast);
}

bool CCommandLineOptions::HasOption(const std::u16string& name) const {
  return m_options.count(UpperCase(name)) != 0;
}

bool CCommandLineOptions::GetOption(const std::u16string& name, std::u16string& value) const {
  const auto found = m_options.find(UpperCase(name));
  if (found == m_options.end()) return false;
  value = found->second;
  return true;
}

CCommandLineOptions::Options CCommandLineOptions::GetOptions() const { return m_options; }

}  // namespace sgappshare
