#pragma once
// CFontInstaller: makes font files usable by this process only, for the
// fonts that the installation supplies rather than the system. A font the
// system has installed already (a file of the same name among the system's
// fonts) is not installed again. Every font installed is removed again when
// the process ends, and every temporary font file handed over is deleted
// then.
//
// One installer per process, made on first use and destroyed at exit. Any
// thread may call.

#include <mutex>
#include <string>
#include <vector>

namespace sggui {

class CFontInstaller {
 public:
  static CFontInstaller& GetInstance();

  CFontInstaller(const CFontInstaller&) = delete;
  CFontInstaller& operator=(const CFontInstaller&) = delete;

  // True when the font can be used: the system has a font file of that
  // name, or the file was added as a private font of the process. A
  // temporary file is deleted at exit in either case (so it stays readable
  // until then); on false it is left to the caller.
  bool InstallFont(const std::u16string& path, bool temporary);

 private:
  CFontInstaller() = default;
  // Removes the process's private fonts and deletes the temporary files.
  ~CFontInstaller();

  std::mutex m_mutex;
  std::vector<std::u16string> m_installed;
  std::vector<std::u16string> m_temporaryFiles;
};

}  // namespace sggui
