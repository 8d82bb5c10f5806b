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
// "Disconnect", "SetOutputPath", "Pronounce" and "Lookup" are accepted
// without effect; "Connect" and "GetText" are refused; a data request for
// "Connect" is answered "#ID". The manager keeps the parse of the last
// command until the next one.
//
// Texts come from any local process: anything longer than kMaxCommandLength
// is refused unread. User-interface thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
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
  // be empty) runs after every print: a program started only to print ends
  // there.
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

  // The last parse.
  ECommandKind GetCommandKind() const { return m_kind; }
  const std::u16string& GetPath() const { return m_path; }
  const std::u16string& GetPrinter() const { return m_printer; }
  const std::u16string& GetDriver() const { return m_driver; }
  const std::u16string& GetPort() const { return m_port; }
  const std::u16string& GetArgument() const { return m_argument; }
  const std::vector<std::u16string>& GetArguments() const { return m_arguments; }

 protected:
  // Where the manager meets the favorites code and the main window (tests
  // replace these). Each answers whether it succeeded.
  virtual bool OpenFavoriteFile(const std::u16string& path);
  virtual bool PrintFavoriteFile(const std::u16string& path);
  virtual void CloseAfterPrinting();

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
};
