#include "sggui/fontinstaller.h"

#include "platform/errors.h"
#include "platform/fileoperations.h"
#include "platform/fonts.h"
#include "sgutil/path.h"

namespace sggui {

CFontInstaller& CFontInstaller::GetInstance() {
  static CFontInstaller installer;
  return installer;
}

CFontInstaller::~CFontInstaller() {
  if (!m_installed.empty()) platform::RemovePrivateFonts();
  for (const std::u16string& file : m_temporaryFiles) platform::DeleteFile(file);
}

bool CFontInstaller::InstallFont(const std::u16string& path, bool temporary) {
  const bool installed =
      platform::IsInstalledFontFileName(sgutil::CPath::GetFileName(path)) ||
      platform::AddPrivateFont(path) == platform::kErrorSuccess;
  if (!installed) return false;
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_installed.push_back(path);
  // The caller still reads the file (for the face's name); a font the
  // system has already still leaves its temporary copy to be deleted.
  if (temporary) m_temporaryFiles.push_back(path);
  return true;
}

}  // namespace sggui
