#pragma once
// Small services of the application shell: the program's name, starting
// another program, the user's shell folders, the application's registry key path, a named mutex
// held for the program's life and the local time.

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "platform/windows/message.h"

namespace platform {
class Mutex;
}

namespace sgappshare {

// Starts the program with the arguments (one command-line text, split as
// program arguments are: blanks part them, double quotes group, a
// backslash before a quote makes it literal) in the working folder (ours
// when empty). The program inherits only the standard streams and is
// reaped when it ends. False when it cannot be started, or when the quoted
// path, a blank and the arguments reach 32,768 characters.
bool StartProcess(const std::u16string& programPath, const std::u16string& workingFolder,
                  const std::u16string& arguments);

// The program's name for its users: the product name of its version
// strings, else its file name without extension.
std::u16string GetApplicationName();

// CSIDL numbers of the user's folders.
inline constexpr int kCsidlPersonal = 5;
inline constexpr int kCsidlMyMusic = 13;
inline constexpr int kCsidlAppData = 26;

// The folder of that number, made when `create` and missing; false, with
// `path` untouched, when there is none or it cannot be made.
bool GetSpecialFolderPath(int csidl, std::u16string& path, bool create);
bool GetAppDataFolderPath(std::u16string& path, bool create);
bool GetMyMusicFolderPath(std::u16string& path, bool create);
bool GetMyDocumentsFolderPath(std::u16string& path, bool create);

// "SOFTWARE\<registry key>\<profile name>", from the application's registry
// key and profile name.
std::u16string GetApplicationRegistryKeyPath(const std::u16string& registryKey,
                                             const std::u16string& profileName);

// The application's registry key name and profile name, which the
// application object sets as it starts (the profile name is the
// application's name until then, the key name empty). Any thread.
void SetApplicationProfile(const std::u16string& registryKey, const std::u16string& profileName);
// "SOFTWARE\<registry key>\<profile name>" of the names set.
std::u16string GetApplicationProfileKey();

// A named mutex opened (created when nobody has) and held open, not locked,
// until Close or destruction. GetLastError is the error of the opening, 0
// when it succeeded.
class CNamedMutex {
 public:
  CNamedMutex();
  ~CNamedMutex();
  CNamedMutex(const CNamedMutex&) = delete;
  CNamedMutex& operator=(const CNamedMutex&) = delete;

  // Closes one held before. False when the mutex cannot be opened.
  bool Create(const std::u16string& name);
  // False when none was open.
  bool Close();
  bool IsOpen() const { return m_mutex != nullptr; }
  uint32_t GetLastError() const { return m_lastError; }

 private:
  std::unique_ptr<platform::Mutex> m_mutex;
  uint32_t m_lastError = 0;
};

inline constexpr int32_t kEFail = static_cast<int32_t>(0x80004005);

// The current local time; kEFail for a null destination, which is also left
// as it was when the conversion fails; 0 on success.
int32_t GetCurrentLocalTime(std::tm* time);

// The first selected row of a list control (asked with LVM_GETNEXTITEM),
// -1 when none is.
int32_t GetFirstSelectedItem(platform::WindowHandle list);
// Takes the selected state from every selected row, in row order.
void DeselectAllItems(platform::WindowHandle list);

}  // namespace sgappshare
