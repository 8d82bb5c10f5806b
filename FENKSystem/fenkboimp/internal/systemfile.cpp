/*
 * Opens system documents through a session's redirector, copies their string entries out and
 * reports the files read as critical files. ReadStringEntries runs that whole path: open, copy
 * each entry, release the document, register. If opening fails, the constructor's handler has
 * NameFailedFile add the file's name to the exception. That function makes the same redirector
 * call as the real registration, but with a local registrar that merely keeps the name.
 */
#include "fenkboimp/internal/systemfile.h"

#include <vector>

#include "fenkbase/document/fenkheader.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/fenksystemstatenotifier.h"
#include "fenkboimp/languageexceptions.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "sgdas/sgdas.h"
#include "sgutil/files/path.h"
#include "sgutil/sessions/sessionfileregistrar.h"

namespace fenk::internal {

// The buffer, the stream over it and the document over the stream are built in that order, each
// from the one before. When one of them throws, the members no longer exist in the handler, so it
// works with the parameters alone.
CSystemStringFile::CSystemStringFile(sgutil::CSession* session, const std::u16string& key,
                                     const std::u16string& path, uint32_t openFlags) try
    : m_buffer(sgdas::GetRedirector(session)->CreateStreamBuffer(key, path, openFlags)),
      m_stream(m_buffer.Get()),
      m_document(std::make_unique<TDocumentStream<IDocumentStream>>(m_stream, CFENKHeader::kSize,
                                                                    true, 0)) {
} catch (sgutil::CException& error) {
  // A file that is missing, unreadable or no FENK document is named; the
  // exception goes on by itself.
  NameFailedFile(error, session, key, path);
}

void NameFailedFile(sgutil::CException& error, sgutil::CSession* session, const std::u16string& key,
                    const std::u16string& path) {
  // The redirector names the file it watches for the key and path.
  class CNamer final : public sgutil::ISessionFileRegistrar {
   public:
    // Keeps the first name that is not empty; later ones are ignored.
    void RegisterFile(const sgutil::CSession&, const std::u16string& file) override {
      if (name.empty()) name = file;
    }
    std::u16string name;
  } namer;
  // A failure while looking up the name must not replace the error being reported, so it is
  // dropped and the name stays empty.
  try {
    sgdas::GetRedirector(session)->RegisterCriticalFile(key, path, namer);
  } catch (const std::exception&) {
    // The path as the caller gave it, then.
  }
  const std::u16string file = namer.name.empty() ? path : namer.name;
  const std::u16string& cause = error.GetNativeCause();
  if (cause.find(file) != std::u16string::npos) return;
  // With file F and cause "no access" the new cause is "F: no access"; with no cause it is just F.
  error.SetNativeCause(cause.empty() ? file : file + u": " + cause);
}

CSystemStringFile::~CSystemStringFile() = default;

std::u16string ReadEntryCodes(IDocumentStringData& strings, uint32_t entry) {
  const uint32_t bytes = strings.GetEntryLength(entry);
  if (bytes == 0) return {};
  // The entry length counts bytes and a code takes two, so 12 bytes make 6 codes. ReadEntry is
  // still given the byte count.
  std::u16string codes(bytes / 2, u'\0');
  strings.ReadEntry(entry, codes.data(), bytes);
  return codes;
}

void RegisterCriticalFile(sgutil::CSession* session, const std::u16string& key,
                          const std::u16string& path) {
  CFENKSystemStateNotifier* notifier = nullptr;
  // Only the exception for a system that is not started is absorbed. Anything else, including a
  // failure of the registration below, reaches the caller.
  try {
    notifier = CFENKSystemObjectsProvider::GetSystemStateNotifier();
  } catch (const CFENKSystemNotInitializedException&) {
    // Without a started system nobody watches files.
  }
  if (notifier == nullptr) return;
  sgdas::GetRedirector(session)->RegisterCriticalFile(key, path, *notifier);
}

std::vector<std::u16string> ReadStringEntries(sgutil::CSession* session, const std::u16string& key,
                                              const std::u16string& path, uint32_t openFlags) {
  std::vector<std::u16string> entries;
  {
    // An exception while opening or reading leaves before the registration below, so only a file
    // that was read to its end is registered.
    CSystemStringFile file(session, key, path, openFlags);
    IDocumentStringData& strings = file.GetStringData();
    // Sized up front so that position n holds entry n; entries without length keep their place,
    // and callers can index by the file's own numbers.
    entries.resize(strings.GetEntryCount());
    for (uint32_t entry = 0; entry < entries.size(); ++entry) {
      entries[entry] = ReadEntryCodes(strings, entry);
    }
  }
  RegisterCriticalFile(session, key, path);
  return entries;
}

std::u16string LanguageFilePath(sgutil::CSession* session, uint16_t language,
                                const std::u16string& name) {
  const sgutil::TMngPointer<ILanguage> object =
      CFENKSystemObjectsProvider::GetLanguagesInfo(session)->GetLanguage(language);
  // Must come before GetSymbol, which is called through this pointer.
  if (object == nullptr) SG_THROW(CInvalidLanguageIndexException);
  return sgutil::CPath::Combine(object->GetSymbol(), name);
}

}  // namespace fenk::internal
