/*
 * Carries out text commands in two forms: the bracketed shell form, such as [open("path")], and a
 * comma-separated form, such as Lookup,"word". OnDDECommand tries the shell form first and then
 * the other; OnDDERequest reads only the second. A parser that succeeds leaves its result in the
 * member fields, which the caller reads at once and a later command overwrites. A favorite is
 * opened during the call, while its printing and the closing callback are queued on the display.
 */
#include "app/startup/ddemessagemanager.h"

#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "app/preferences/applicationpreferencesfacade.h"
#include "appframework/widgets/display.h"
#include "sgutil/threads/thread.h"
#include "ure/collections/ilibrary.h"
#include "ureappframework/favorites/favoritesuimanager.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace {

constexpr std::u16string_view kOpenPrefix = u"[open(\"";
constexpr std::u16string_view kPrintPrefix = u"[print(\"";
constexpr std::u16string_view kPrintToPrefix = u"[printto(\"";
// What separates the quoted arguments of printto.
constexpr std::u16string_view kNextQuoted = u"\",\"";

struct SOwnCommand {
  std::u16string_view name;
  CDDEMessageManager::ECommandKind kind;
  bool takesArgument;
};
// Names are compared with their case, so "lookup" is refused. With takesArgument set, a missing
// argument makes the whole command fail.
constexpr SOwnCommand kOwnCommands[] = {
    {u"Connect", CDDEMessageManager::kConnect, false},
    {u"Disconnect", CDDEMessageManager::kDisconnect, true},
    {u"SetOutputPath", CDDEMessageManager::kSetOutputPath, true},
    {u"GetText", CDDEMessageManager::kGetText, false},
    {u"Pronounce", CDDEMessageManager::kPronounce, true},
    {u"Lookup", CDDEMessageManager::kLookup, true},
};

// Reads the next comma-separated argument from rest and drops it from
// there. None when rest is empty or the argument is malformed: a quoted
// argument needs its closing quote, followed by the end or a comma.
std::optional<std::u16string> NextArgument(std::u16string_view& rest) {
  // From Lookup,"a,b" the first call takes Lookup and the second a,b, since a comma inside quotes
  // does not separate. On failure rest stays as it was. A quoted empty argument is a value, unlike
  // an empty rest.
  if (rest.empty()) return std::nullopt;
  if (rest.front() == u'"') {
    const std::size_t close = rest.find(u'"', 1);
    if (close == std::u16string_view::npos) return std::nullopt;
    std::u16string argument(rest.substr(1, close - 1));
    std::u16string_view after = rest.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != u',') return std::nullopt;
      after.remove_prefix(1);
    }
    rest = after;
    return argument;
  }
  const std::size_t comma = rest.find(u',');
  if (comma == std::u16string_view::npos) {
    std::u16string argument(rest);
    rest = {};
    return argument;
  }
  std::u16string argument(rest.substr(0, comma));
  rest.remove_prefix(comma + 1);
  return argument;
}

// The text up to the next quote of rest, which must then begin ","; rest
// moves past that separator. None when there is no such separator.
std::optional<std::u16string> NextQuotedField(std::u16string_view& rest) {
  const std::size_t quote = rest.find(u'"');
  if (quote == std::u16string_view::npos) return std::nullopt;
  // A quote that begins anything but the full separator is refused, so a field cannot contain a
  // quote itself.
  if (rest.substr(quote, kNextQuoted.size()) != kNextQuoted) return std::nullopt;
  std::u16string field(rest.substr(0, quote));
  rest.remove_prefix(quote + kNextQuoted.size());
  return field;
}

}  // namespace

CDDEMessageManager::CDDEMessageManager(
    sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> provider,
    std::function<void()> closeAfterPrinting)
    : m_provider(std::move(provider)),
      m_closeAfterPrinting(std::move(closeAfterPrinting)),
      m_self(std::make_shared<CDDEMessageManager*>(this)) {
  // Without a provider the library stays null, and GetLibraryLanguage then gives 0.
  if (m_provider.Get() != nullptr) m_library = m_provider->GetLibrary();
}

CDDEMessageManager::~CDDEMessageManager() = default;

bool CDDEMessageManager::ParseShellForm(const std::u16string& text) {
  std::u16string_view rest = text;
  ECommandKind kind;
  // Each prefix includes the parenthesis and the quote, so "[print(" cannot match a printto text
  // and the order of the tests does not matter.
  if (rest.starts_with(kOpenPrefix)) {
    kind = kOpen;
    rest.remove_prefix(kOpenPrefix.size());
  } else if (rest.starts_with(kPrintPrefix)) {
    kind = kPrint;
    rest.remove_prefix(kPrintPrefix.size());
  } else if (rest.starts_with(kPrintToPrefix)) {
    kind = kPrintTo;
    rest.remove_prefix(kPrintToPrefix.size());
  } else {
    return false;
  }
  const std::size_t quote = rest.find(u'"');
  if (rest.empty() || quote == std::u16string_view::npos) return false;
  std::u16string path(rest.substr(0, quote));
  std::u16string printer;
  std::u16string driver;
  std::u16string port;
  // For [printto("a","b","c","d")] the path a is already read and rest moves to its closing quote.
  // The separator is dropped, the next two fields give b and c, and the port d ends at the next
  // quote. What follows that quote is not looked at.
  if (kind == kPrintTo) {
    rest.remove_prefix(quote);
    if (!rest.starts_with(kNextQuoted)) return false;
    rest.remove_prefix(kNextQuoted.size());
    auto printerField = NextQuotedField(rest);
    if (!printerField) return false;
    auto driverField = NextQuotedField(rest);
    if (!driverField) return false;
    const std::size_t portEnd = rest.find(u'"');
    if (portEnd == std::u16string_view::npos) return false;
    printer = std::move(*printerField);
    driver = std::move(*driverField);
    port = std::u16string(rest.substr(0, portEnd));
  }
  // The fields are written only once the whole text has been read, so a refused text leaves those
  // of the command before untouched.
  m_kind = kind;
  m_path = std::move(path);
  m_printer = std::move(printer);
  m_driver = std::move(driver);
  m_port = std::move(port);
  return true;
}

bool CDDEMessageManager::ParseOwnCommand(const std::u16string& text) {
  std::u16string_view rest = text;
  const std::optional<std::u16string> name = NextArgument(rest);
  if (!name) return false;
  const SOwnCommand* command = nullptr;
  for (const SOwnCommand& candidate : kOwnCommands) {
    if (candidate.name == *name) command = &candidate;
  }
  if (command == nullptr) return false;
  // Old arguments are dropped before the new one is read, while the kind is set last: a command
  // that lacks its argument leaves the former kind but no former argument.
  m_argument.clear();
  m_arguments.clear();
  if (command->takesArgument) {
    std::optional<std::u16string> argument = NextArgument(rest);
    if (!argument) return false;
    // Pronounce and Lookup put their argument in the list; the other commands that take one use
    // the single field.
    if (command->kind == kPronounce || command->kind == kLookup) {
      m_arguments.push_back(std::move(*argument));
    } else {
      m_argument = std::move(*argument);
    }
  }
  m_kind = command->kind;
  return true;
}

bool CDDEMessageManager::OnDDECommand(const std::u16string& command) {
  // The length is tested before any parsing, so an overlong command changes no field.
  if (command.size() > kMaxCommandLength) return false;
  if (ParseShellForm(command)) {
    if (m_kind == kOpen) return OpenFavoriteFile(m_path);
    // The printer, driver and port of printto are the system's default
    // printer's business: printto prints as print does.
    return PrintFavorite(m_path);
  }
  if (!ParseOwnCommand(command)) return false;
  // Connect and GetText are known names but refused as commands; Connect is answered by
  // OnDDERequest.
  switch (m_kind) {
    case kDisconnect:
    case kSetOutputPath:
    case kPronounce:
    case kLookup:
      return true;
    default:
      return false;
  }
}

bool CDDEMessageManager::PrintFavorite(const std::u16string& path) {
  // A favorite that does not open was reported in the window, which stays
  // so that its user can read why.
  if (!OpenFavoriteFile(path)) return false;
  // The job may run after this object is gone. Only m_self owns the shared pointer for longer than
  // a call, so it expires with the manager, and lock then gives null instead of a dangling
  // pointer.
  const std::weak_ptr<CDDEMessageManager*> self = m_self;
  RunLater([self, path] {
    const auto manager = self.lock();
    if (manager == nullptr) return;
    (*manager)->PrintFavoriteFile(path);
    (*manager)->CloseAfterPrinting();
  });
  // True means that the favorite opened and its printing is queued, not that it was printed.
  return true;
}

bool CDDEMessageManager::OnDDERequest(const std::u16string& item, std::u16string& answer) {
  if (item.size() > kMaxCommandLength) return false;
  // The parse has to come first, because it sets the kind tested after it. On a refusal the answer
  // is left untouched.
  if (!ParseOwnCommand(item) || m_kind != kConnect) return false;
  answer = u"#ID";
  return true;
}

uint16_t CDDEMessageManager::GetLibraryLanguage() {
  return m_library.Get() != nullptr ? m_library->GetLanguage() : 0;
}

namespace {

std::u16string DocumentEditorId() {
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  // Before the preferences facade exists the editor id is empty.
  return facade != nullptr ? facade->GetResearchDocumentBrowserEditorId() : std::u16string();
}

}  // namespace

bool CDDEMessageManager::OpenFavoriteFile(const std::u16string& path) {
  return ureappframework::favorites::CFavoritesUIManager::GetInstance().OpenFavoriteFile(
      path, GetLibraryLanguage(), m_provider, DocumentEditorId());
}

bool CDDEMessageManager::PrintFavoriteFile(const std::u16string& path) {
  return ureappframework::favorites::CFavoritesUIManager::GetInstance().PrintShownFavorite(path);
}

namespace {

// Wraps a plain function as a CThread, the type in which the display's RunLater takes its work.
class CJobRunner : public sgutil::CThread {
 public:
  explicit CJobRunner(std::function<void()> job) : sgutil::CThread(1), m_job(std::move(job)) {}
  uint32_t Run() override {
    m_job();
    return 0;
  }

 private:
  std::function<void()> m_job;
};

}  // namespace

void CDDEMessageManager::RunLater(std::function<void()> job) {
  // The caller returns before the job runs, so a job must own or guard what it uses, as
  // PrintFavorite does with its path copy and weak pointer.
  appframework::CDisplay::GetDefault()->RunLater(
      sgutil::TMngPointer<sgutil::CThread>(new CJobRunner(std::move(job))));
}

void CDDEMessageManager::CloseAfterPrinting() {
  // The callback is optional; without one the window stays open after printing.
  if (m_closeAfterPrinting) m_closeAfterPrinting();
}
