#pragma once
// CPrivateFontRegistry: makes font files usable by this process only, for
// the fonts that the installation brings rather than the system. A font the
// system has installed already (a file of the same name among the system's
// fonts) is not added again. At exit every font added is removed again, and
// each file registered as delete-on-release is deleted after that.
//
// One registry per process, made on first use and destroyed at exit. Any
// thread may call.

#include <mutex>
#include <string>
#include <vector>

namespace sggui::win32 {

class CPrivateFontRegistry {
 public:
  CPrivateFontRegistry(const CPrivateFontRegistry&) = delete;
  CPrivateFontRegistry& operator=(const CPrivateFontRegistry&) = delete;

  // True when the font can be used: the system has a font file of that
  // name, or the file was added as a private font of the process. False
  // (nothing recorded) when it cannot be added; the file is then the
  // caller's. A delete-on-release file that the system's font makes
  // unnecessary is still deleted at exit, since the caller leaves it to the
  // registry once the answer is true.
  bool Register(const std::u16string& path, bool deleteOnRelease);

 private:
  friend CPrivateFontRegistry& GetPrivateFontRegistry();
  CPrivateFontRegistry() = default;
  // Removes the process's private fonts, then deletes the files marked.
  ~CPrivateFontRegistry();

  struct SRecord {
    std::u16string path;
    bool deleteOnRelease = false;
    bool added = false;  // false for a font the system has installed
  };

  std::mutex m_mutex;
  std::vector<SRecord> m_records;
};

// The registry (made when absent).
CPrivateFontRegistry& GetPrivateFontRegistry();

}  // namespace sggui::win32
