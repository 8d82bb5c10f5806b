/*
 * Opens the index, dictionary and data files that share one base path and hands out their readers.
 * The constructors that take a path go through Open, which catches standard exceptions and leaves
 * a manager without readers, so callers ask the Has methods before the getters, which throw when
 * there is nothing to return. Title and symbol come from the data file or are composed on first
 * request and then kept. The free functions compare a manager's restrictions with a library or
 * publication, either loosely or exactly.
 */
#include "ure/multimedia/multimediamanager.h"

#include <utility>

#include "fenkbase/conversion/codepagetextconversion.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/documentstream.h"
#include "fenkbase/document/fenkheader.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "sgdas/ifilestorage.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/files/path.h"
#include "sgutil/streams/filestream.h"
#include "sgutil/streams/littleendian.h"
#include "sgutil/streams/memstream.h"
#include "sgutil/streams/stream.h"
#include "sgutil/streams/streamtokenizer.h"
#include "ure/references/linktext.h"
#include "ure/ureexceptions.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace ure {

namespace {

constexpr uint32_t kOpenLibraryFile = 0x1A1;
constexpr uint32_t kOpenConfiguration = 0x101;
constexpr uint16_t kNoLanguage = 0xFFFF;

// The opened file of a reader, made before the reader and freed after it.
struct SOpenedFile {
  // The stream is built on the member, not on the parameter, which has been emptied by the move.
  // m_buffer must therefore stay declared before m_stream, which also makes the stream go first on
  // destruction.
  explicit SOpenedFile(sgutil::TMngPointer<sgutil::IStreamBuffer> buffer)
      : m_buffer(std::move(buffer)), m_stream(m_buffer.Get()) {}
  sgutil::TMngPointer<sgutil::IStreamBuffer> m_buffer;
  sgutil::TStream<char> m_stream;
};

// A reader that owns its file.
template <class Reader>
class TFileReader : private SOpenedFile, public Reader {
 public:
  // SOpenedFile is listed as the first base, so the stream exists when the reader's constructor
  // receives it and outlives the reader's destructor.
  template <class... Arguments>
  TFileReader(sgutil::TMngPointer<sgutil::IStreamBuffer> buffer, Arguments&&... arguments)
      : SOpenedFile(std::move(buffer)),
        Reader(SOpenedFile::m_stream, std::forward<Arguments>(arguments)...) {}
};

template <class Interface, class Reader, class... Arguments>
sgutil::TMngPointer<Interface> OpenReader(sgdas::CRedirector& redirector, const std::u16string& key,
                                          const std::u16string& path, Arguments&&... arguments) {
  return sgutil::TMngPointer<Interface>(
      new TFileReader<Reader>(redirector.CreateStreamBuffer(key, path, kOpenLibraryFile),
                              std::forward<Arguments>(arguments)...));
}

[[noreturn]] void ThrowNoMultimedia() {
  throw CMultimediaManagerContainsNoMultimediaException(u"Multimedia Data Not Available",
                                                        u"multimediamanager", __LINE__);
}

// The configuration's text as code-page bytes.
std::string ConfigurationText(sgutil::CSession* session, sgutil::TIStream<char>& stream) {
  const uint32_t length = stream.GetLength();
  std::string bytes(length, '\0');
  stream.SeekToBegin();
  // Shrinks to what was really read, so that the size test below does not count bytes that never
  // arrived.
  bytes.resize(stream.Read(bytes.data(), length));
  constexpr uint32_t kSignatureAt = 122;
  // The size is tested first, so a file too short for a header is taken as plain code-page text
  // without its signature being looked at.
  if (bytes.size() < fenk::CFENKHeader::kSize ||
      sgutil::LoadU32(bytes.data() + kSignatureAt) != fenk::CFENKHeader::kSignature) {
    return bytes;
  }
  fenk::TDocumentStream<fenk::IDocumentStream> document(stream, fenk::CFENKHeader::kSize, true, 0);
  std::string codeBytes(document.GetLength(), '\0');
  codeBytes.resize(document.Read(codeBytes.data(), document.GetLength()));
  // Each code takes two bytes, low byte first: 0x41 0x00 becomes 0x0041. An odd byte at the end is
  // dropped, so seven bytes give three codes.
  fenk::CFENKString codes(codeBytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < codes.size(); ++i) {
    codes[i] = static_cast<char16_t>(sgutil::LoadU16(codeBytes.data() + 2 * i));
  }
  return fenk::ConvertFENKToCodePage(session, codes, kNoLanguage, -1);
}

// The symbol of the data's language; empty for a language the system
// does not know.
std::u16string LanguageSymbol(uint16_t language) {
  // An unknown language must not make GetSymbol fail; the empty result makes it leave the language
  // part out.
  try {
    return LinkLanguageSymbol(language);
  } catch (const sgutil::CException&) {
    return {};
  }
}

// The caller chooses what a set without data counts as. MatchesPublication passes kNoLanguage, so
// such a set fails against an ordinary language, while IsPublicationManager passes the language it
// looks for, so the comparison succeeds.
uint16_t DataLanguage(IMultimediaManager& manager, uint16_t without) {
  return manager.HasData() ? manager.GetData()->GetLanguage() : without;
}

}  // namespace

// Fills two parallel lists in which names[i] belongs to values[i]. Both are emptied at the start
// and again on any failure, so the caller gets either complete pairs or nothing, and the lists
// always have equal lengths.
void ReadMultimediaPathSymbols(sgutil::CSession* session, sgutil::TIStream<char>& stream,
                               std::vector<std::u16string>& names,
                               std::vector<std::u16string>& values) {
  names.clear();
  values.clear();
  try {
    const std::string text = ConfigurationText(session, stream);
    sgutil::TMemStream<char> input;
    input.Write(text.data(), static_cast<uint32_t>(text.size()));
    input.SeekToBegin();
    sgutil::TStreamTokenizer<char> lines(input);
    lines.AddDelimiter("\r\n");
    bool active = false;
    while (!input.IsEnd()) {
      // A line is read whole, however long.
      sgutil::TMemStream<char> lineStream;
      lines.Next(lineStream);
      std::string line(lineStream.GetLength(), '\0');
      lineStream.SeekToBegin();
      lineStream.Read(line.data(), lineStream.GetLength());
      // The first empty line ends the reading, and the pairs collected so far are kept.
      if (line.empty()) break;
      if (line.starts_with("//")) continue;
      if (line.starts_with("[")) {
        // The header must match exactly. Any other line that starts with a bracket switches
        // collecting off until the section is named again.
        active = line == "[PathSymbols]";
        continue;
      }
      if (!active) continue;
      const std::size_t equals = line.find('=');
      // One line without an equals sign inside the section discards the whole list, not just that
      // line.
      if (equals == std::string::npos) {
        names.clear();
        values.clear();
        return;
      }
      // The split is at the first equals sign, so "A=b=c" gives the name "A" and the value "b=c".
      names.push_back(
          fenk::ConvertCodePageToFENK(session, line.substr(0, equals), kNoLanguage, -1));
      values.push_back(
          fenk::ConvertCodePageToFENK(session, line.substr(equals + 1), kNoLanguage, -1));
    }
  } catch (const std::exception&) {
    // The second conversion can throw after its name was already added, which would leave the
    // lists unequal without this.
    names.clear();
    values.clear();
  }
}

CMultimediaManager::CMultimediaManager(sgutil::CSession* session) : m_session(session) {}

CMultimediaManager::CMultimediaManager(sgutil::CSession* session,
                                       const std::u16string& associationKey,
                                       const std::u16string& basePath)
    : m_session(session) {
  Open(associationKey, basePath);
}

CMultimediaManager::CMultimediaManager(sgutil::CSession* session,
                                       const std::u16string& associationKey,
                                       const std::u16string& basePath, int32_t kind,
                                       const fenk::CFENKString& librarySymbol,
                                       const fenk::CFENKString& publicationSymbol, int32_t year)
    : m_session(session),
      m_kind(kind),
      m_librarySymbol(librarySymbol),
      m_publicationSymbol(publicationSymbol),
      m_year(year) {
  Open(associationKey, basePath);
}

CMultimediaManager::~CMultimediaManager() = default;

// Each file is optional and its flag is set only after its reader was made. The three are opened
// independently here, yet the getters give out an index or dictionary only when there is data too.
void CMultimediaManager::Open(const std::u16string& key, const std::u16string& basePath) {
  try {
    sgdas::CRedirector& redirector = *sgdas::GetRedirector(m_session);
    if (redirector.Exists(key, basePath + u".mmrx")) {
      m_indexReader =
          OpenReader<IMultimediaIndex, CMultimediaIndex>(redirector, key, basePath + u".mmrx");
      m_hasIndex = true;
    }
    if (redirector.Exists(key, basePath + u".mmdx")) {
      m_dictionaryReader = OpenReader<IMultimediaDictionary, CMultimediaDictionary>(
          redirector, key, basePath + u".mmdx");
      m_hasDictionary = true;
    }
    const std::u16string dataPath = basePath + u".mmdb";
    if (redirector.Exists(key, dataPath)) {
      std::u16string folder;
      const sgutil::TMngPointer<sgdas::IFileStorage> storage =
          redirector.GetFileStorage(key, dataPath, false);
      // Only storage that is persistable gives a folder. Otherwise the folder stays empty, no
      // configuration is looked for, and the data reader is made with the empty folder and no path
      // symbols.
      if (storage != nullptr && storage->IsPersistable()) {
        folder = sgutil::CPath::GetFolder(storage->GetPath());
      }
      const std::u16string configuration =
          sgutil::CPath::Combine(folder, sgutil::CPath::GetFileTitle(basePath) + u".mmconfig");
      std::vector<std::u16string> names;
      std::vector<std::u16string> values;
      const bool withSymbols = !folder.empty() && sgutil::FileExists(configuration);
      if (withSymbols) {
        sgutil::TFileStream<char> stream(configuration, kOpenConfiguration);
        ReadMultimediaPathSymbols(m_session, stream, names, values);
      }
      auto data =
          withSymbols
              ? sgutil::TMngPointer<CMultimediaData>(new TFileReader<CMultimediaData>(
                    redirector.CreateStreamBuffer(key, dataPath, kOpenLibraryFile), folder, names,
                    values))
              : sgutil::TMngPointer<CMultimediaData>(new TFileReader<CMultimediaData>(
                    redirector.CreateStreamBuffer(key, dataPath, kOpenLibraryFile), folder));
      // The title and symbol are read through the concrete type before the reader is stored as an
      // interface. If either call throws, m_hasData is still false and the handler below clears
      // the rest.
      m_title = data->GetIdText();
      m_symbol = data->GetKeyText();
      m_dataReader = data;
      m_hasData = true;
    }
  } catch (const std::exception&) {
    // One bad file costs the whole set: a damaged data file also drops an index and dictionary
    // that opened well. The kind and the restrictions stay, so the manager can still be matched
    // against a library or publication.
    m_indexReader.Release();
    m_dictionaryReader.Release();
    m_dataReader.Release();
    m_hasData = m_hasIndex = m_hasDictionary = false;
    m_title.clear();
    m_symbol.clear();
  }
}

void CMultimediaManager::GetRestrictions(fenk::CFENKString& librarySymbol,
                                         fenk::CFENKString& publicationSymbol, int32_t& year) {
  librarySymbol = m_librarySymbol;
  publicationSymbol = m_publicationSymbol;
  year = m_year;
}

fenk::CFENKString CMultimediaManager::Literal(const std::u16string& text) {
  return fenk::ConvertWStringToFENK(m_session, text, kNoLanguage, 0);
}

// Joins the restrictions with underscores: library "lib", publication "pub" and year 2005 give
// "lib_pub_2005". Without a publication the year is left out as well, which gives "lib". With no
// restriction at all the result is empty, and GetTitle then picks its general name.
fenk::CFENKString CMultimediaManager::RestrictionName() {
  fenk::CFENKString name = m_librarySymbol;
  if (!name.empty() && !m_publicationSymbol.empty()) {
    name += Literal(u"_") + m_publicationSymbol;
  }
  if (m_year != 0 && !m_publicationSymbol.empty()) {
    name += Literal(u"_") + fenk::LongToFENKString(m_year, kNoLanguage, 10);
  }
  return name;
}

fenk::CFENKString CMultimediaManager::GetTitle() {
  // Holds the data file's own title or the name composed by an earlier call, so the composing
  // below runs only while the title is empty.
  if (!m_title.empty()) return m_title;
  if (!m_hasData) {
    m_title = Literal(u"empty_multimedia");
    return m_title;
  }
  m_title = RestrictionName();
  m_title = m_title.empty() ? Literal(u"general_multimedia") : m_title + Literal(u"_multimedia");
  return m_title;
}

fenk::CFENKString CMultimediaManager::GetSymbol() {
  if (!m_symbol.empty()) return m_symbol;
  // Must come before the language is read, because m_dataReader is empty when there is no data.
  if (!m_hasData) {
    m_symbol = Literal(u"empty_mm");
    return m_symbol;
  }
  m_symbol = RestrictionName();
  const std::u16string language = LanguageSymbol(m_dataReader->GetLanguage());
  if (!language.empty()) m_symbol += Literal(u"_") + Literal(language);
  // "unknown" is used only when neither a restriction nor a language symbol gave any text. With
  // library "lib" and a language symbol "E" the result is "lib_E_mm".
  m_symbol += Literal(m_symbol.empty() ? u"unknown" : u"_mm");
  return m_symbol;
}

sgutil::TMngPointer<IMultimediaIndex> CMultimediaManager::GetIndex() {
  // An index without data counts as no multimedia, so both flags are needed.
  if (!m_hasData || !m_hasIndex) ThrowNoMultimedia();
  return m_indexReader;
}

sgutil::TMngPointer<IMultimediaDictionary> CMultimediaManager::GetDictionary() {
  if (!m_hasData || !m_hasDictionary) ThrowNoMultimedia();
  return m_dictionaryReader;
}

sgutil::TMngPointer<IMultimediaData> CMultimediaManager::GetData() {
  if (!m_hasData) ThrowNoMultimedia();
  return m_dataReader;
}

// Loose test: a manager without a library restriction suits every library, including an empty one.
bool MatchesLibrary(IMultimediaManager& manager, const fenk::CFENKString& library) {
  fenk::CFENKString own;
  fenk::CFENKString publication;
  int32_t year = 0;
  manager.GetRestrictions(own, publication, year);
  return own.empty() || own == library;
}

bool MatchesPublication(IMultimediaManager& manager, const fenk::CFENKString& library,
                        uint16_t language, const fenk::CFENKString& publication, int32_t year) {
  fenk::CFENKString ownLibrary;
  fenk::CFENKString ownPublication;
  int32_t ownYear = 0;
  manager.GetRestrictions(ownLibrary, ownPublication, ownYear);
  // The libraries conflict only when both sides name one; an empty side leaves the decision to the
  // publication.
  if (!ownLibrary.empty() && !library.empty() && ownLibrary != library) return false;
  // Without a publication restriction the language and the year are not compared at all.
  if (ownPublication.empty()) return true;
  // An own year of 0 accepts every year, while an own year of 2005 accepts only 2005.
  return ownPublication == publication && DataLanguage(manager, kNoLanguage) == language &&
         (ownYear == 0 || ownYear == year);
}

// Exact test: the kind must be the library kind and the symbols must be equal, so a manager
// without a restriction, which MatchesLibrary accepts for every library, is found here only for an
// empty symbol.
bool IsLibraryManager(IMultimediaManager& manager, const fenk::CFENKString& library) {
  fenk::CFENKString own;
  fenk::CFENKString publication;
  int32_t year = 0;
  manager.GetRestrictions(own, publication, year);
  return manager.GetKind() == CMultimediaManager::kLibraryKind && own == library;
}

bool IsPublicationManager(IMultimediaManager& manager, const fenk::CFENKString& library,
                          uint16_t language, const fenk::CFENKString& publication, int32_t year) {
  fenk::CFENKString ownLibrary;
  fenk::CFENKString ownPublication;
  int32_t ownYear = 0;
  manager.GetRestrictions(ownLibrary, ownPublication, ownYear);
  // Stricter than MatchesPublication: the manager must be of the publication kind and name a
  // publication, and when a library is asked for, a manager that names none is refused. An empty
  // library in the request accepts any.
  return manager.GetKind() == CMultimediaManager::kPublicationKind && !ownPublication.empty() &&
         (library.empty() || ownLibrary == library) &&
         DataLanguage(manager, language) == language && ownPublication == publication &&
         (ownYear == 0 || ownYear == year);
}

void CMultimediaManagerFactory::CreateManager(sgutil::TMngPointer<IMultimediaManager>& manager,
                                              int32_t kind, const fenk::CFENKString& librarySymbol,
                                              const fenk::CFENKString& publicationSymbol,
                                              int32_t year) {
  // Without a configured path the new manager opens no files and does not receive the kind or
  // restrictions passed in. In both cases the caller's pointer is replaced.
  manager = m_configured
                ? sgutil::TMngPointer<IMultimediaManager>(new CMultimediaManager(
                      m_session, m_key, m_path, kind, librarySymbol, publicationSymbol, year))
                : sgutil::TMngPointer<IMultimediaManager>(new CMultimediaManager(m_session));
}

}  // namespace ure
