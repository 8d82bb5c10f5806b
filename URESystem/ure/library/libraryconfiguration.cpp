/*
 * Reads one library's keyword file and answers from it where the library's files lie and whether a
 * publication can be opened. The constructor runs the steps in order: Load parses the file,
 * CLoader writes the values straight into the configuration's members, BuildPublicationMap indexes
 * the publication entries, and empty file names get defaults. The entries live in parallel lists
 * joined by position, so the loader enforces the order of their keywords. Availability is worked
 * out later, one entry at a time, and kept in an array of atomics filled under a mutex.
 */
#include "ure/library/libraryconfiguration.h"

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/documentstream.h"
#include "fenkbase/document/fenkheader.h"
#include "fenkbase/parsing/fenkparsekeys.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/system/fenkconfigurationfileparser.h"
#include "sgdas/istreambuffercreator.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/files/path.h"
#include "sgutil/messages/trace.h"
#include "sgutil/streams/stream.h"
#include "sgutil/threads/mutexlock.h"
#include "ure/library/acceptunknownkeywords.h"
#include "ure/library/librarypaths.h"
#include "ureformats/library/libraryinformation.h"
#include "ureformats/publication/parsekeys.h"
#include "ureformats/publication/publicationfile.h"

namespace ure {

namespace {

constexpr uint32_t kOpenForReading = 673;
// How a publication's file is opened to read its header.
constexpr uint32_t kOpenPublicationForReading = 33;
constexpr char16_t kTraceCategory[] = u"\\\\ure\\LibraryConfiguration";

// Positions in the loader's keyword list.
enum EKeyword : uint32_t {
  // The order must match the one in which Keywords() pushes its entries, because a keyword is
  // reported by its position in that list: kSymbol is 11 and stands for the twelfth push,
  // research.at(3). A new keyword goes into both places, or the later ones are taken for their
  // neighbours.
  kPublicationsPath,
  kLibraryInformationFileName,
  kLibraryIndexFileName,
  kMultimediaPath,
  kMultimediaBaseFileName,
  kThemeFileName,
  kThemesPath,
  kViewFileName,
  kViewsPath,
  kTrackingPath,
  kBlockingPath,
  kSymbol,
  kYear,
  kPath,
  kBaseFileName,
  kLinkUrlPrefix,
  kLinkUrlPrefixOverride,
  kValidatePublications,
  kLibraryPath,
  kLibraryCoverImagesPath,
  kCoverImagesPath,
};

// The entries of the research keyword table at positions 0 to 12 and 15,
// 16; positions 13, 14 come from the FENK table.
constexpr uint32_t kResearchEntries[] = {28, 29, 30, 31, 32, 33, 34, 35, 36, 152, 153, 3, 5};
// These index the keyword tables of the format libraries, not EKeyword; a reordering of those
// tables has to be followed here.
constexpr uint32_t kFENKPathEntry = 1;
constexpr uint32_t kFENKBaseFileNameEntry = 3;
constexpr uint32_t kLinkUrlPrefixEntry = 161;
constexpr uint32_t kLinkUrlPrefixOverrideEntry = 162;

// For values kept as wide text, such as paths and file names. Symbols and link URL prefixes skip
// it and stay CFENKString, the type in which callers look symbols up.
std::u16string Text(sgutil::CSession* session, const fenk::CFENKString& value) {
  return fenk::ConvertFENKToWString(session, value, 0xFFFF, 0);
}

fenk::CFENKString Literal(const std::u16string& text) { return fenk::WStringToFENK(text, 0, 0); }

// Load catches this exception and throws it again with the file's path in front, so the message
// need not name the file.
[[noreturn]] void ThrowMisplaced(const std::u16string& message) {
  SG_THROW(CLibraryConfigurationNotAvailable, message);
}

// The key of the publication map: the symbol, then for a dated entry a
// code 0 and the year's low 16 bits.
fenk::CFENKString MapKey(const fenk::CFENKString& symbol, int32_t year) {
  // With year 0 the key is the bare symbol, so the undated entry can be looked up by symbol alone.
  // Symbol w with year 2013 gives w, code 0, code 0x07DD.
  fenk::CFENKString key = symbol;
  if (year != 0) {
    key.push_back(u'\0');
    key.push_back(static_cast<char16_t>(static_cast<uint32_t>(year) & 0xFFFF));
  }
  return key;
}

}  // namespace

// Takes the parsed keywords one at a time and stores them in the configuration it refers to; as a
// nested class it may write the private members. It lives only on Load's stack, so it cannot
// outlast the configuration.
class CLibraryConfiguration::CLoader : public fenk::IFENKKeywordProcessor {
 public:
  explicit CLoader(CLibraryConfiguration& configuration) : m_configuration(configuration) {}

  static std::vector<fenk::CFENKString> Keywords() {
    const std::vector<fenk::CFENKString>& research = GetParseKeys();
    const fenk::CFENKParseKeys fenkKeys;
    std::vector<fenk::CFENKString> keywords;
    // The pushes run in EKeyword order: thirteen research entries for 0 to 12, two FENK entries
    // for 13 and 14, two research entries for 15 and 16, and four names spelled out here for 17 to
    // 20.
    for (const uint32_t entry : kResearchEntries) keywords.push_back(research.at(entry));
    keywords.push_back(fenkKeys.GetKey(kFENKPathEntry));
    keywords.push_back(fenkKeys.GetKey(kFENKBaseFileNameEntry));
    keywords.push_back(research.at(kLinkUrlPrefixEntry));
    keywords.push_back(research.at(kLinkUrlPrefixOverrideEntry));
    keywords.push_back(Literal(u"Validate publications:"));
    keywords.push_back(Literal(u"Library path:"));
    keywords.push_back(Literal(u"Library cover images path:"));
    keywords.push_back(Literal(u"Cover images path:"));
    return keywords;
  }

  bool ProcessKeyword(uint32_t keywordNumber, int32_t, const fenk::CFENKString&,
                      const fenk::CFENKString& value) override {
    CLibraryConfiguration& c = m_configuration;
    const auto text = [&] { return Text(c.m_session, value); };
    switch (keywordNumber) {
      case kPublicationsPath:
        // The flag records that the keyword was present, even with an empty value. ComputeStatus
        // relies on this: a present but empty publications path still takes the place of the one
        // from the library information.
        c.m_hasPublicationsPath = true;
        c.m_publicationsPath = text();
        break;
      case kLibraryInformationFileName:
        c.m_informationFileName = text();
        break;
      case kLibraryIndexFileName:
        c.m_indexFileName = text();
        break;
      case kMultimediaPath:
        c.m_multimediaPath = text();
        break;
      case kMultimediaBaseFileName:
        c.m_multimediaBaseFileName = text();
        break;
      case kThemeFileName:
        c.m_themeFileName = text();
        break;
      case kThemesPath:
        c.m_hasThemesPath = true;
        c.m_themesPath = text();
        break;
      case kViewFileName:
        c.m_viewFileName = text();
        break;
      case kViewsPath:
        c.m_hasViewsPath = true;
        c.m_viewsPath = text();
        break;
      case kTrackingPath:
        c.m_hasTrackingPath = true;
        c.m_trackingPath = text();
        break;
      case kBlockingPath:
        c.m_hasBlockingPath = true;
        c.m_blockingPath = text();
        break;
      case kSymbol:
        // A new entry may start only when the previous one is whole, that is, when the five lists
        // are equally long. If the second entry lacks its base file name, the lengths are 2, 2, 2,
        // 1, 2 and the next symbol is refused.
        if (c.m_symbols.size() != c.m_years.size() || c.m_symbols.size() != c.m_paths.size() ||
            c.m_symbols.size() != c.m_baseFileNames.size() ||
            c.m_symbols.size() != c.m_coverImagesPaths.size()) {
          ThrowMisplaced(
              u"The symbol keyword is in an invalid location in the library configuration file.");
        }
        // The year and the cover images path are optional, so both get a placeholder now and keep
        // pace with the symbols. Path and base file name wait for their own keywords, and the
        // order checks measure that lag.
        c.m_symbols.push_back(value);
        c.m_years.push_back(0);
        c.m_coverImagesPaths.emplace_back();
        break;
      case kYear:
        // Needs only a started entry, so the year may stand before or after the path. It
        // overwrites the placeholder of the newest entry.
        if (c.m_symbols.empty()) {
          ThrowMisplaced(
              u"The year keyword is in an invalid location in the library configuration file.");
        }
        c.m_years.back() = fenk::FENKStringToLong(value);
        break;
      case kPath:
        // The newest entry must have neither path nor base file name yet: for the second entry, 2
        // symbols, 1 path and 1 base file name. A repeated path finds 2 and 2 and is refused.
        if (c.m_symbols.size() != c.m_paths.size() + 1 ||
            c.m_paths.size() != c.m_baseFileNames.size()) {
          ThrowMisplaced(
              u"The path keyword is in an invalid location in the library configuration file.");
        }
        c.m_paths.push_back(text());
        break;
      case kBaseFileName:
        // The path must be there and the name not: 2 symbols, 2 paths and 1 base file name for the
        // second entry. The push below completes the entry and makes the next symbol legal.
        if (c.m_paths.size() != c.m_symbols.size() ||
            c.m_paths.size() != c.m_baseFileNames.size() + 1) {
          ThrowMisplaced(
              u"The base file name keyword is in an invalid location in the library "
              u"configuration file.");
        }
        c.m_baseFileNames.push_back(text());
        break;
      case kLinkUrlPrefix:
        c.m_linkUrlPrefixes.push_back(value);
        break;
      case kLinkUrlPrefixOverride:
        c.m_linkUrlPrefixOverrides.push_back(value);
        // Checked after the push, so the lists must be level again at each override. An override
        // with no prefix (0 against 1) fails, and so do two prefixes followed by one override (2
        // against 1).
        if (c.m_linkUrlPrefixOverrides.size() != c.m_linkUrlPrefixes.size()) {
          ThrowMisplaced(
              u"The link URL prefix keyword does not have a matching link URL prefix override "
              u"keyword in the library configuration file.");
        }
        break;
      case kValidatePublications:
        // The match is exact, and any other value leaves both flags as they were. Clearing both
        // makes ComputeStatus look for every file.
        if (value == Literal(u"AllowAnyUnavailable")) {
          c.m_allowAnyUnavailable = true;
        } else if (value == Literal(u"AllowSpecifiedUnavailable")) {
          c.m_allowSpecifiedUnavailable = true;
        } else if (value == Literal(u"AllowNoneUnavailable")) {
          c.m_allowAnyUnavailable = false;
          c.m_allowSpecifiedUnavailable = false;
        }
        break;
      case kLibraryPath:
        // Replaces the path given to the constructor. Load has already located this file with the
        // old one, so the new path affects GetLibraryPath and the relative paths resolved in
        // ComputeStatus.
        c.m_libraryPath = text();
        break;
      case kLibraryCoverImagesPath:
        c.m_coverImagesPath = text();
        break;
      case kCoverImagesPath:
        // Like the year, this applies to the newest entry; with no entry, back() on the empty list
        // would be undefined.
        if (c.m_symbols.empty()) {
          ThrowMisplaced(
              u"The cover images path keyword is in an invalid location in the library "
              u"configuration file.");
        }
        c.m_coverImagesPaths.back() = text();
        break;
      default:
        break;
    }
    return true;
  }

  // Nothing is checked at the end. BuildPublicationMap leaves out an unfinished last entry, and
  // the constructor traces a prefix without its override.
  void EndOfFile() override {}

 private:
  CLibraryConfiguration& m_configuration;
};

CLibraryConfiguration::CLibraryConfiguration(sgutil::CSession* session,
                                             const std::u16string& libraryPath,
                                             const std::u16string& libraryName)
    : m_session(session), m_libraryPath(libraryPath), m_libraryName(libraryName) {
  Load();
  if (m_linkUrlPrefixes.size() > m_linkUrlPrefixOverrides.size()) {
    // The file still loads; the prefix without its override is left out.
    sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kTraceCategory,
                          u"The library configuration of %s ends with a link URL prefix that has "
                          u"no override; it is ignored.",
                          m_libraryName.c_str());
  }
  BuildPublicationMap();
  // Defaults come after loading so that the file's own names win; a keyword with an empty value
  // gets the default too. A library named Main gets Main.lib, Main.lidx, Main.theme and Main.view,
  // but plain Main for multimedia.
  if (m_informationFileName.empty()) m_informationFileName = m_libraryName + u".lib";
  if (m_indexFileName.empty()) m_indexFileName = m_libraryName + u".lidx";
  if (m_multimediaBaseFileName.empty()) m_multimediaBaseFileName = m_libraryName;
  if (m_themeFileName.empty()) m_themeFileName = m_libraryName + u".theme";
  if (m_viewFileName.empty()) m_viewFileName = m_libraryName + u".view";
}

CLibraryConfiguration::~CLibraryConfiguration() = default;

void CLibraryConfiguration::Load() {
  std::u16string key;
  std::u16string folder;
  // The redirector addresses a file by a key and a path, so the library path is split into those
  // two before the file name is joined on.
  MakeAssociationPath(m_libraryPath, key, folder);
  const std::u16string file = sgutil::CPath::Combine(folder, m_libraryName + u".config");
  sgdas::CRedirector& redirector = *sgdas::GetRedirector(m_session);
  // A library without the file is normal: the members keep their initial values and the
  // constructor fills in the names.
  if (!redirector.Exists(key, file)) return;
  sgutil::TMngPointer<sgutil::IStreamBuffer> buffer;
  try {
    buffer = redirector.CreateStreamBuffer(key, file, kOpenForReading);
  } catch (const sgdas::CStreamBufferCreatorBufferNotAvailableException&) {
    SG_THROW(CLibraryConfigurationNotAvailable, u"Unable to open the library config file " + file);
  }
  try {
    const std::vector<fenk::CFENKString> keywords = CLoader::Keywords();
    sgutil::TStream<char> stream(buffer.Get());
    fenk::TDocumentStream<fenk::IDocumentStream> document(stream, fenk::CFENKHeader::kSize, true,
                                                          0);
    CLoader loader(*this);
    CFENKLineProcessorAcceptUnknownKeywords lines;
    fenk::ParseConfigurationFile(document, loader, keywords, lines);
  } catch (const CLibraryConfigurationNotAvailable& e) {
    // This handler must stand before the general one, which would otherwise turn a misplaced
    // keyword into a plain CException. The original source file and line are passed on, so the
    // error still points to where it arose.
    throw CLibraryConfigurationNotAvailable(
        u"Processing library config file: " + file + u"\r\n" + e.GetMessage(), e.GetSourceFile(),
        e.GetLine());
  } catch (const sgutil::CException& e) {
    throw sgutil::CException(u"Processing library config file: " + file + u"\r\n" + e.GetMessage(),
                             e.GetSourceFile(), e.GetLine());
  }
}

void CLibraryConfiguration::BuildPublicationMap() {
  // Only whole entries are placed: a file that ends inside an entry read
  // without complaint, and the entry has no location.
  for (uint32_t i = 0; i < m_baseFileNames.size(); ++i) {
    // When two entries have the same symbol and year, the later one overwrites the earlier and
    // gives the location.
    m_publicationMap[MapKey(m_symbols[i], m_years[i])] = i;
  }
}

bool CLibraryConfiguration::FindPublicationLocation(const fenk::CFENKString& symbol, int32_t year,
                                                    std::u16string& path,
                                                    std::u16string& baseFileName) const {
  auto found = m_publicationMap.end();
  if (year != 0) found = m_publicationMap.find(MapKey(symbol, year));
  // Reached for year 0 and for a dated lookup that found nothing; the bare symbol is the key of
  // the undated entry.
  if (found == m_publicationMap.end()) found = m_publicationMap.find(symbol);
  if (found == m_publicationMap.end()) return false;
  path = m_paths[found->second];
  baseFileName = m_baseFileNames[found->second];
  return true;
}

bool CLibraryConfiguration::IsPublicationAvailable(uint32_t index,
                                                   const ILibraryInformation& information) {
  const uint32_t count = information.GetEntryCount();
  // Tested before the setting below, so an index past the end is unavailable even under
  // AllowAnyUnavailable.
  if (index >= count) return false;
  if (m_allowAnyUnavailable) return true;
  if (!m_cacheMade.load(std::memory_order_acquire)) {
    // The flag is tested again under the mutex because another thread may have made the cache
    // while this one waited; making it twice would free an array that others are reading.
    sgutil::CMutexLock lock(m_cacheMutex);
    if (!m_cacheMade.load(std::memory_order_relaxed)) {
      m_status.reset(new std::atomic<uint8_t>[count]);
      for (uint32_t i = 0; i < count; ++i) m_status[i].store(0, std::memory_order_relaxed);
      m_cacheSize = count;
      // Set last, with release order: a thread that sees true through the acquire load also sees
      // the finished array and its size, which are not atomic themselves.
      m_cacheMade.store(true, std::memory_order_release);
    }
  }
  // The cache keeps the count of the first question.
  if (index >= m_cacheSize) return false;
  if (m_status[index].load(std::memory_order_acquire) == 0) {
    sgutil::CMutexLock lock(m_cacheMutex);
    if (m_status[index].load(std::memory_order_relaxed) == 0) {
      // The file is examined while the mutex is held, so threads asking about the same entry do
      // the work once, and checks of different entries wait for each other. ComputeStatus must
      // therefore not take this mutex. If it throws, the status stays 0 and the next question
      // tries again.
      m_status[index].store(static_cast<uint8_t>(ComputeStatus(index, information)),
                            std::memory_order_release);
    }
  }
  // Missing and Damaged both answer false; only the stored status tells them apart.
  return m_status[index].load(std::memory_order_acquire) ==
         static_cast<uint8_t>(EStatus::Available);
}

CLibraryConfiguration::EStatus CLibraryConfiguration::ComputeStatus(
    uint32_t index, const ILibraryInformation& information) const {
  std::u16string path;
  std::u16string baseFileName;
  const bool placed = !m_symbols.empty() &&
                      FindPublicationLocation(information.GetEntrySymbol(index),
                                              static_cast<int32_t>(information.GetEntryYear(index)),
                                              path, baseFileName);
  if (!placed) {
    // The default setting ends here without touching the disk. Only with AllowNoneUnavailable are
    // the names from the library information used to find the file.
    if (m_allowSpecifiedUnavailable) return EStatus::Available;
    // The information keeps file names as plain narrow text.
    path = information.GetEntryFirstName(index);
    baseFileName = information.GetEntrySecondName(index);
  }
  if (path.empty() || sgutil::CPath::IsRelative(path)) {
    // A relative folder is resolved in two steps, first against the publications path, then
    // against the library path. Folder books with publications path pubs and library path C:\lib
    // becomes C:\lib\pubs\books; an absolute publications path makes the second step unnecessary.
    path = sgutil::CPath::Combine(
        m_hasPublicationsPath ? m_publicationsPath : std::u16string(information.GetText2()), path);
  }
  if (path.empty() || sgutil::CPath::IsRelative(path)) {
    path = sgutil::CPath::Combine(m_libraryPath, path);
  }
  const bool volumeSet = !information.GetEntryTextList(index).empty();
  const std::u16string file =
      sgutil::CPath::Combine(path, baseFileName) + (volumeSet ? u".SET" : u".PUB");
  // The path is still relative only if the library path is relative too; the key then tells the
  // redirector what the path is relative to.
  const std::u16string key = sgutil::CPath::IsRelative(file) ? u"RESEARCH" : u"FILE_SYSTEM";
  sgdas::CRedirector& redirector = *sgdas::GetRedirector(m_session);
  if (!redirector.Exists(key, file)) return EStatus::Missing;
  // For a volume set existence is enough; the header check below applies to .PUB files only.
  if (volumeSet) return EStatus::Available;
  // A publication whose file cannot be read as one (a damaged header) is
  // as unavailable as a missing one: every use of it would fail.
  try {
    const sgutil::TMngPointer<sgutil::IStreamBuffer> buffer =
        redirector.CreateStreamBuffer(key, file, kOpenPublicationForReading);
    // Constructed only for its effect: it throws when the file does not read as a publication, and
    // the object is then dropped.
    const CPublicationFile read(buffer);
  } catch (const sgutil::CException& error) {
    sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kTraceCategory, u"%s: %s", file.c_str(),
                          error.sgutil::CException::GetMessage().c_str());
    return EStatus::Damaged;
  }
  return EStatus::Available;
}

std::vector<std::pair<fenk::CFENKString, fenk::CFENKString>>
CLibraryConfiguration::GetLinkUrlPrefixOverrides() const {
  std::vector<std::pair<fenk::CFENKString, fenk::CFENKString>> pairs;
  // The loader lets an override in only if it levels the lists, so equal positions belong together
  // up to the shorter length: 3 prefixes and 2 overrides give 2 pairs.
  const size_t count = std::min(m_linkUrlPrefixes.size(), m_linkUrlPrefixOverrides.size());
  for (size_t i = 0; i < count; ++i) {
    pairs.emplace_back(m_linkUrlPrefixes[i], m_linkUrlPrefixOverrides[i]);
  }
  return pairs;
}

}  // namespace ure
