#pragma once
// CDDEMessageManager: carries out the commands that other programs hand to
// the running program (the launcher's handover, a conversation's execute
// request). It understands the shell's forms for favorites files,
//   [open("path")]   [print("path")]   [printto("path","printer","driver","port")]
// (matched case-sensitively; what follows the path's closing quote of open
// and print is not examined), and six commands of its own, written as
// comma-separated arguments, an argument in quotes holding commas:
//   Connect  Disconnect,arg  SetOutputPath,arg  GetText  Pronounce,arg
//   Lookup,arg
// A favorite to print is opened at once, and the answer is whether it
// opened; the print itself (with its dialog) runs afterwards on the
// user-interface thread, so that the sender has its answer without waiting
// for the user. "Disconnect", "SetOutputPath", "Pronounce" and "Lookup" are
// accepted without effect; "Connect" and "GetText" are refused; a data request for
// "Connect" is answered "#ID". The manager keeps the parse of the last
// command until the next one.
//
// Texts come from any local process: anything longer than kMaxCommandLength
// is refused unread. User-interface thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sgutil/core/mngpointer.h"

namespace ure {
class ILibrary;
}
namespace ureapputil {
class IResearchObjectsProvider;
}

class CDDEMessageManager {
 public:
  enum ECommandKind : int {
    kOpen = 0,
    kPrint = 1,
    kPrintTo = 2,
    kConnect = 3,
    kDisconnect = 4,
    kSetOutputPath = 5,
    kGetText = 6,
    kPronounce = 7,
    kLookup = 8,
    kNone = -1,
  };

  // A handover block holds at most 64 KiB, terminating zero included.
  static constexpr std::size_t kMaxCommandLength = 32 * 1024 - 1;

  // The provider (may be empty) is the research objects the favorites open
  // with; its current library is taken once, here. closeAfterPrinting (may
  // be empty) runs after every print, done or cancelled: a program started
  // only to print ends there.
  explicit CDDEMessageManager(sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> provider,
                              std::function<void()> closeAfterPrinting = {});
  virtual ~CDDEMessageManager();
  CDDEMessageManager(const CDDEMessageManager&) = delete;
  CDDEMessageManager& operator=(const CDDEMessageManager&) = delete;

  // Parses the text as a shell form, else as an own command, and carries it
  // out; true when it was carried out. Never throws for a bad text.
  bool OnDDECommand(const std::u16string& command);
  // Answers a data request for the item; false when there is no answer.
  bool OnDDERequest(const std::u16string& item, std::u16string& answer);
  // Opens the favorites file and, when it opened, has it printed later
  // (see above); whether it opened. The print command of a shell form, and
  // of the program's own "/p" switch.
  bool PrintFavorite(const std::u16string& path);

  // The last parse.
  ECommandKind GetCommandKind() const { return m_kind; }
  const std::u16string& GetPath() const { return m_path; }
  const std::u16string& GetPrinter() const { return m_printer; }
  const std::u16string& GetDriver() const { return m_driver; }
  const std::u16string& GetPort() const { return m_port; }
  const std::u16string& GetArgument() const { return m_argument; }
  const std::vector<std::u16string>& GetArguments() const { return m_arguments; }

 protected:
  // Where the manager meets the favorites code, the main window and the
  // user-interface thread's queue (tests replace these). Each answers
  // whether it succeeded. PrintFavoriteFile prints the favorite that
  // OpenFavoriteFile showed; RunLater runs the job once the current message
  // is done.
  virtual bool OpenFavoriteFile(const std::u16string& path);
  virtual bool PrintFavoriteFile(const std::u16string& path);
  virtual void CloseAfterPrinting();
  virtual void RunLater(std::function<void()> job);

 private:
  bool ParseShellForm(const std::u16string& text);
  bool ParseOwnCommand(const std::u16string& text);
  uint16_t GetLibraryLanguage();

  ECommandKind m_kind = kNone;
  std::u16string m_path;
  std::u16string m_printer;
  std::u16string m_driver;
  std::u16string m_port;
  std::u16string m_argument;
  std::vector<std::u16string> m_arguments;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_provider;
  sgutil::TMngPointer<ure::ILibrary> m_library;
  std::function<void()> m_closeAfterPrinting;
  // Jobs queued by RunLater hold it weakly: one that runs after the manager
  // has gone does nothing.
  std::shared_ptr<CDDEMessageManager*> m_self;
};
