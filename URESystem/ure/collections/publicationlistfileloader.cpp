/*
 * Reads a publication list as a state machine and hands its entries to a collection. The parser
 * calls ProcessKeyword for the keywords it meets; each case checks the state left by the previous
 * keyword, stores the value and moves the state on. An entry has no end mark of its own, so it
 * waits in the members until a Path, a Language, the end of a volume set or the end of the file
 * makes Finish pass it on. The language is the one value that carries over from entry to entry.
 */
#include "ure/collections/publicationlistfileloader.h"

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/documentstream.h"
#include "fenkbase/document/fenkheader.h"
#include "fenkbase/parsing/fenkparsekeys.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/system/fenkconfigurationfileparser.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/ilanguagesinfo.h"
#include "sgutil/streams/stream.h"
#include "ure/library/acceptunknownkeywords.h"
#include "ure/library/librarypaths.h"
#include "ureformats/publication/parsekeys.h"

namespace ure {

namespace {

// Apart from Ready and InVolumeList, a state names the keyword last accepted. Ready is both the
// start and the state after Symbol, so it does not tell whether an entry is waiting; Pending does.
enum class EState {
  Ready,
  AfterPath,
  AfterBaseFileName,
  AfterTitle,
  AfterShortTitle,
  AfterCategory,
  AfterYear,
  AfterLanguage,
  AfterVolumeSetStart,
  AfterVolumeSetEnd,
  InVolumeList,
  AfterVolumeListEnd,
  AfterCollectionTitle,
  AfterCollectionSymbol,
};

// Positions in the keyword list.
enum EKeyword : uint32_t {
  // The order must match m_keywords in the constructor, since a keyword is reported by its
  // position there: kCategory is 4 and belongs to the fifth key, research.at(6).
  kPath,
  kBaseFileName,
  kTitle,
  kShortTitle,
  kCategory,
  kSymbol,
  kYear,
  kLanguage,
  kVolumeSetStart,
  kVolumeSetEnd,
  kVolumeListStart,
  kVolumeListEnd,
  kCollectionTitle,
  kCollectionSymbol,
};

// The stored messages keep their run of blanks.
constexpr char16_t kGap[] = u"                ";
const std::u16string kInList = u" in the publication .LIST file";

// The texts differ in where the run of blanks falls, before "in" or before "location", and
// gapBeforeIn picks the form.
std::u16string Misplaced(const std::u16string& keyword, bool gapBeforeIn) {
  return u"The " + keyword + u" keyword is in an invalid" +
         (gapBeforeIn ? u" location" + std::u16string(kGap) + u"in the publication .LIST file"
                      : std::u16string(kGap) + u"location" + kInList);
}

class CPublicationListFileLoader : public fenk::IFENKKeywordProcessor {
 public:
  // The whole parse runs inside this constructor and calls back into the object. That works
  // because the members have their initial values before the body begins; a new member needs its
  // initial value there too.
  CPublicationListFileLoader(sgutil::CSession* session, sgutil::TIRStream<char>& document,
                             IPublicationCollectionLoader& collection, std::u16string baseFolder)
      : m_session(session), m_collection(collection), m_baseFolder(std::move(baseFolder)) {
    const std::vector<fenk::CFENKString>& research = GetParseKeys();
    const fenk::CFENKParseKeys fenkKeys;
    m_keywords = {fenkKeys.GetKey(1),  fenkKeys.GetKey(3),  research.at(1),   research.at(2),
                  research.at(6),      research.at(3),      research.at(5),   fenkKeys.GetKey(0),
                  research.at(9),      research.at(10),     research.at(11),  research.at(12),
                  research.at(137),    research.at(138)};
    CFENKLineProcessorAcceptUnknownKeywords lines;
    fenk::ParseConfigurationFile(document, *this, m_keywords, lines);
  }

  bool ProcessKeyword(uint32_t keywordNumber, int32_t, const fenk::CFENKString&,
                      const fenk::CFENKString& value) override {
    switch (keywordNumber) {
      case kPath:
        // Once an entry has a Title, it must get as far as Symbol and, with a Year or without, be
        // finished before another Path. AfterBaseFileName is allowed because a volume, or an entry
        // without texts, ends at its base name.
        Require(In({EState::AfterBaseFileName, EState::Ready, EState::AfterYear,
                    EState::AfterLanguage, EState::AfterVolumeSetStart, EState::AfterVolumeSetEnd,
                    EState::InVolumeList, EState::AfterCollectionTitle,
                    EState::AfterCollectionSymbol}),
                Misplaced(u"Path", true));
        // Inside a volume list the set itself is the pending entry. Finishing it here would pass
        // it on without its volumes, so an open list holds this back.
        if (!m_volumeListOpen && Pending()) Finish();
        if (m_volumeListOpen) {
          m_volumePaths.push_back(ResolvePath(m_baseFolder, Text(value)));
        } else {
          m_path = ResolvePath(m_baseFolder, Text(value));
        }
        m_state = EState::AfterPath;
        break;
      case kBaseFileName:
        Require(m_state == EState::AfterPath, Misplaced(u"BaseFileName", false));
        if (m_volumeListOpen) {
          m_volumeBaseFileNames.push_back(Text(value));
        } else {
          // A base name that is not empty is what makes the entry pending.
          m_baseFileName = Text(value);
        }
        m_state = EState::AfterBaseFileName;
        break;
      case kTitle:
        Require(m_state == EState::AfterBaseFileName && !m_volumeListOpen,
                Misplaced(u"Title", false));
        m_title = value;
        m_state = EState::AfterTitle;
        break;
      case kShortTitle:
        Require(m_state == EState::AfterTitle && !m_volumeListOpen,
                Misplaced(u"ShortTitle", false));
        m_shortTitle = value;
        m_state = EState::AfterShortTitle;
        break;
      case kCategory:
        // ShortTitle and Category may both be left out, so Symbol too is accepted straight after
        // Title.
        Require(In({EState::AfterTitle, EState::AfterShortTitle}) && !m_volumeListOpen,
                Misplaced(u"Category", true));
        m_category = value;
        m_state = EState::AfterCategory;
        break;
      case kSymbol:
        Require(In({EState::AfterTitle, EState::AfterShortTitle, EState::AfterCategory}) &&
                    !m_volumeListOpen,
                Misplaced(u"Symbol", true));
        m_symbol = value;
        // Symbol completes the required texts but does not finish the entry, as a Year or a volume
        // list may still follow.
        m_state = EState::Ready;
        break;
      case kYear:
        Require(m_state == EState::Ready && !m_volumeListOpen, Misplaced(u"Year", true));
        m_year = fenk::FENKStringToLong(value);
        m_state = EState::AfterYear;
        break;
      case kLanguage:
        Require(In({EState::Ready, EState::AfterYear, EState::AfterVolumeSetEnd,
                    EState::AfterCollectionSymbol}) &&
                    !m_volumeListOpen,
                Misplaced(u"Language", true));
        // The waiting entry is finished before the language changes, since it belongs to the old
        // one. An entry A, then a new Language, then an entry B gives A the former language and B
        // the new one.
        if (Pending()) Finish();
        m_language =
            fenk::CFENKSystemObjectsProvider::GetLanguagesInfo()->GetLanguageIndex(value);
        m_state = EState::AfterLanguage;
        break;
      case kVolumeSetStart:
        // A waiting entry is refused here and not finished. After an ordinary entry a set can
        // therefore start only once a Language has passed that entry on.
        Require(In({EState::Ready, EState::AfterYear, EState::AfterLanguage,
                    EState::AfterVolumeSetEnd}) &&
                    !Pending() && !m_volumeListOpen,
                Misplaced(u"VolumeSetStart", false));
        m_state = EState::AfterVolumeSetStart;
        break;
      case kVolumeListStart:
        Require(In({EState::Ready, EState::AfterYear}), Misplaced(u"VolumeSetStart", false));
        // From here until the list ends, Path and BaseFileName fill the volume vectors and leave
        // the set's own path and name alone.
        m_volumeListOpen = true;
        m_state = EState::InVolumeList;
        break;
      case kVolumeListEnd:
        // Only a volume's base name may come before the end, so a list has at least one volume,
        // and each volume path has its base name.
        Require(m_state == EState::AfterBaseFileName && m_volumeListOpen,
                Misplaced(u"End", true));
        m_volumeListOpen = false;
        m_state = EState::AfterVolumeListEnd;
        break;
      case kVolumeSetEnd:
        Require(m_state == EState::AfterVolumeListEnd && !m_volumeListOpen,
                Misplaced(u"End", true));
        // The set is passed on at its end mark and does not wait for the next Path, so nothing is
        // pending when the following set starts.
        Finish();
        m_state = EState::AfterVolumeSetEnd;
        break;
      case kCollectionTitle:
        m_collection.SetTitle(value);
        m_state = EState::AfterCollectionTitle;
        break;
      case kCollectionSymbol:
        Require(m_state == EState::AfterCollectionTitle,
                u"The Collection symbol keyword is in an invalid location in the publication "
                u".LIST file");
        m_collection.SetSymbol(value);
        m_state = EState::AfterCollectionSymbol;
        break;
      default: break;
    }
    return true;
  }

  void EndOfFile() override {
    // No keyword follows the last entry to finish it; without this it would be lost.
    if (Pending()) Finish();
  }

 private:
  bool In(std::initializer_list<EState> states) const {
    for (const EState state : states) {
      if (m_state == state) return true;
    }
    return false;
  }
  static void Require(bool allowed, const std::u16string& message) {
    // Entries passed on before the throw stay in the collection, so a caller has to discard a
    // collection whose load failed.
    if (!allowed) SG_THROW(CPublicationListFileFormatException, message);
  }
  bool Pending() const { return !m_baseFileName.empty(); }
  std::u16string Text(const fenk::CFENKString& value) const {
    return fenk::ConvertFENKToWString(m_session, value, 0xFFFF, 0);
  }

  void Finish() {
    // The value 0xFFFF means that no Language has been read. The test comes when an entry is
    // finished, so it can fail at a keyword after the entry that lacks the language.
    Require(m_language != 0xFFFF,
            u"The Language keyword was not specified before the first entry in the publication "
            u".LIST file");
    std::u16string key;
    std::u16string relative;
    MakeAssociationPath(m_path, key, relative);
    std::vector<std::u16string> volumeKeys;
    std::vector<std::u16string> volumePaths;
    // Each volume's path is split by itself, so volumes may have association keys different from
    // the set's. Key and path are appended together, which keeps both vectors in step with the
    // base names.
    for (const std::u16string& path : m_volumePaths) {
      volumeKeys.emplace_back();
      volumePaths.emplace_back();
      MakeAssociationPath(path, volumeKeys.back(), volumePaths.back());
    }
    // The result is not looked at: an entry the collection turns down does not stop the load.
    m_collection.AddEntry(key, relative, m_baseFileName, m_title, m_shortTitle, m_category,
                          m_symbol, m_year, m_language, volumeKeys, volumePaths,
                          m_volumeBaseFileNames);
    // What the entry held is cleared so that optional values do not pass to the next one; a year
    // of 1990 would otherwise stick to a following entry without a Year. The empty base name ends
    // the pending state, and m_language is kept on purpose for the entries that follow.
    m_path.clear();
    m_baseFileName.clear();
    m_title.clear();
    m_shortTitle.clear();
    m_category.clear();
    m_symbol.clear();
    m_year = 0;
    m_volumePaths.clear();
    m_volumeBaseFileNames.clear();
  }

  sgutil::CSession* m_session;
  std::u16string m_path;
  std::u16string m_baseFileName;
  fenk::CFENKString m_title;
  fenk::CFENKString m_shortTitle;
  fenk::CFENKString m_category;
  fenk::CFENKString m_symbol;
  int32_t m_year = 0;
  uint16_t m_language = 0xFFFF;
  std::vector<std::u16string> m_volumePaths;
  std::vector<std::u16string> m_volumeBaseFileNames;
  IPublicationCollectionLoader& m_collection;
  EState m_state = EState::Ready;
  // Kept apart from the state because Path and BaseFileName lead to the same states inside a
  // volume list and outside it.
  bool m_volumeListOpen = false;
  std::u16string m_baseFolder;
  std::vector<fenk::CFENKString> m_keywords;
};

}  // namespace

void LoadPublicationListFile(sgutil::CSession* session,
                             const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer,
                             IPublicationCollectionLoader& loader,
                             const std::u16string& baseFolder) {
  // The three objects build on one another, and the load is complete once the last is constructed.
  // The loader is held by reference and must live through this call.
  sgutil::TStream<char> stream(buffer.Get());
  fenk::TDocumentStream<fenk::IDocumentStream> document(stream, fenk::CFENKHeader::kSize, true, 0);
  CPublicationListFileLoader parse(session, document, loader, baseFolder);
}

}  // namespace ure
