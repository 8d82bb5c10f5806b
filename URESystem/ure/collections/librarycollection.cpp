/*
 * Fills the list of libraries entry by entry and answers questions about each one by index.
 * AddLibrary resolves the folder, checks the library when verification is on, and appends an entry
 * with its own collection id, or a text saying why it was left out. The other methods look the
 * entry up and work out its information file again through InformationFile, so they read the file
 * as it is at the time of the call. An index past the end throws from the vector's bounds check.
 */
#include "ure/collections/librarycollection.h"

#include <string>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystem.h"
#include "platform/system/utf.h"
#include "sgdas/ifilestorage.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/stream.h"
#include "ure/collections/library.h"
#include "ure/config/icollectionidprovider.h"
#include "ure/library/librarypaths.h"
#include "ureformats/library/libraryinformation.h"
#include "ureformats/library/libraryproperties.h"

namespace ure {

namespace {

constexpr uint32_t kCollectionOpenInformation = 673;

}  // namespace

CLibraryCollection::CLibraryCollection(sgutil::CSession* session, std::u16string folder,
                                       bool verifyLibraries)
    : m_session(session), m_verifyLibraries(verifyLibraries), m_folder(std::move(folder)) {}

// The configuration supplies the information file's name, and a relative result is taken from the
// list's folder. The key and path filled in here go together: the redirector's calls take them as
// a pair.
CLibraryCollection::SLocation CLibraryCollection::InformationFile(
    const std::u16string& path, const std::u16string& fileName) const {
  SLocation location;
  MakeAssociationPath(
      ResolvePath(m_folder, CLibrary::GetLibraryInformationFilePath(m_session, path, fileName)),
      location.key, location.path);
  return location;
}

void CLibraryCollection::AddLibrary(const std::u16string& path, const std::u16string& fileName,
                                    const fenk::CFENKString& title, const fenk::CFENKString& symbol,
                                    uint16_t language, ICollectionIDProvider& provider) {
  // Kept as found from the list's folder, so that the library's files are
  // found whatever the process's current folder.
  const std::u16string folder = ResolvePath(m_folder, path);
  const SLocation information = InformationFile(folder, fileName);
  sgdas::CRedirector& redirector = *sgdas::GetRedirector(m_session);
  // The checks run from cheapest to dearest: existence, language, then a full read. Each failure
  // returns before an id is drawn, so a library left out uses up no collection id.
  if (m_verifyLibraries) {
    if (!redirector.Exists(information.key, information.path)) {
      // The information file as the user finds it missing.
      m_leftOut.push_back(MissingFileText(m_session, information.key, information.path) +
                          u"; the library is left out.");
      return;
    }
    // A language of 0xFFFF skips this check; with any other value the library stays only if the
    // system supports that language.
    if (language != 0xFFFF && !fenk::IsLanguageAvailable(language, m_session)) {
      // Named, so that a library installed without its language's support
      // is not taken for no library at all.
      m_leftOut.push_back(NativeFileName(m_session, information.key, information.path) +
                          u": the FENK system is missing language support for the library "
                          u"(language " +
                          platform::FromUtf8(std::to_string(language)) +
                          u"); the library is left out.");
      return;
    }
    // A damaged information file would fail every use of the library: it
    // is read whole now (it is small), and the library left out by name.
    try {
      const sgutil::TMngPointer<sgutil::IStreamBuffer> buffer = redirector.CreateStreamBuffer(
          information.key, information.path, kCollectionOpenInformation);
      sgutil::TStream<char> stream(buffer.Get());
      // Constructing the object is the whole test, and the result is dropped. Only sgutil
      // exceptions leave the library out; anything else passes on to the caller.
      const CLibraryInformation read(stream, 0);
    } catch (const sgutil::CException& error) {
      // Trailing line ends are cut so that the closing sentence stays on the same line: "Bad
      // data.\r\n" becomes "Bad data. The library is left out."
      std::u16string message = error.sgutil::CException::GetMessage();
      while (!message.empty() && (message.back() == u'\r' || message.back() == u'\n')) {
        message.pop_back();
      }
      m_leftOut.push_back(NativeFileName(m_session, information.key, information.path) + u": " +
                          message + u" The library is left out.");
      return;
    }
  }
  // The storage starts empty and is set below, so a failure there costs the entry only its
  // storage.
  SEntry entry{folder, fileName, language, provider.GetNextID(), CLibraryInfo(title, symbol), {}};
  try {
    entry.storage = redirector.GetFileStorage(information.key, information.path, false);
  } catch (...) {
    // The library is listed without a storage.
  }
  m_entries.push_back(std::move(entry));
}

// Each call opens a new library, carrying the id drawn in AddLibrary as its collection identity.
// The constructor takes symbol before title, the reverse of CLibraryInfo; both are strings, so a
// swap would still compile.
sgutil::TMngPointer<ILibrary> CLibraryCollection::OpenLibrary(uint32_t index) {
  const SEntry& entry = Entry(index);
  return sgutil::TMngPointer<ILibrary>(
      new CLibrary(m_session, entry.path, entry.fileName, entry.id,
                   fenk::ConvertFENKToWString(m_session, entry.info.GetSymbol(), 0xFFFF, 0),
                   fenk::ConvertFENKToWString(m_session, entry.info.GetTitle(), 0xFFFF, 0)));
}

bool CLibraryCollection::IsLibraryInformationAvailable(uint32_t index) {
  const SEntry& entry = Entry(index);
  const SLocation information = InformationFile(entry.path, entry.fileName);
  return sgdas::GetRedirector(m_session)->Exists(information.key, information.path);
}

bool CLibraryCollection::ReadLibraryProperties(uint32_t index, CLibraryProperties& properties) {
  const SEntry& entry = Entry(index);
  const SLocation information = InformationFile(entry.path, entry.fileName);
  sgdas::CRedirector& redirector = *sgdas::GetRedirector(m_session);
  if (!redirector.Exists(information.key, information.path)) return false;
  const sgutil::TMngPointer<sgutil::IStreamBuffer> buffer =
      redirector.CreateStreamBuffer(information.key, information.path, kCollectionOpenInformation);
  sgutil::TStream<char> stream(buffer.Get());
  uint32_t payload = 0;
  // On success payload holds an offset from the start of the stream, which is why the seek below
  // counts from the beginning.
  if (!CLibraryInformation::FindChunk(0, stream, 0, payload)) return false;
  stream.Seek(static_cast<int32_t>(payload), sgutil::kSeekFromBegin);
  // The namespace is spelled out because the member of the same name would otherwise hide the free
  // function.
  ure::ReadLibraryProperties(stream, properties);
  return true;
}

}  // namespace ure
