/*
 * Turns the keywords of the reference works list into AddEntry calls by means of a state machine.
 * Each keyword is checked against the state left by the one before it, stores its value in the
 * pending entry and sets the next state. A plain entry is handed over at its Symbol, a volume set
 * at its end keyword, and the pending entry is then emptied. The language is kept apart from the
 * entry, so it lasts until the next Language keyword.
 */
#include "ure/collections/refworksfileloader.h"

#include "sgutil/messages/trace.h"
#include "ure/collections/keywordfileloader.h"

namespace ure {

namespace {

// The keyword file loaders name their states and keywords alike: each keeps
// its own in a namespace of its own.
namespace refworksfileloader {

// A state mostly names the last keyword accepted. Symbol has no state of its own: it leads back to
// Ready, where a new entry, a Language or, inside a set, the volume list may follow.
enum class EState {
  Ready,
  AfterPath,
  AfterBaseFileName,
  AfterTitle,
  AfterShortTitle,
  AfterCategory,
  AfterLanguage,
  AfterVolumeSetStart,
  AfterVolumeSetEnd,
  InVolumeList,
  AfterVolumeListEnd,
  AfterCollectionTitle,
  AfterCollectionSymbol,
};

// The values are positions in the keyword list handed to Run, from kPath at 0 to kCollectionSymbol
// at 12, so the two must be changed together.
enum EKeyword : uint32_t {
  kPath,
  kBaseFileName,
  kTitle,
  kShortTitle,
  kCategory,
  kSymbol,
  kLanguage,
  kVolumeSetStart,
  kVolumeSetEnd,
  kVolumeListStart,
  kVolumeListEnd,
  kCollectionTitle,
  kCollectionSymbol,
};

std::u16string Misplaced(const std::u16string& keyword, bool gapBeforeIn) {
  return MisplacedWithGap(keyword, gapBeforeIn, u"Refworks.list");
}

class CRefworksFileLoader : public TKeywordFileLoader<EState> {
 public:
  CRefworksFileLoader(sgutil::CSession* session, sgutil::TIRStream<char>& document,
                      IReferenceWorkCollectionLoader& collection, std::u16string baseFolder)
      : TKeywordFileLoader(session, std::move(baseFolder), EState::Ready),
        m_collection(collection) {
    // Run is called in the constructor's body, when the members below already have their initial
    // values and virtual calls reach this class's ProcessKeyword and EndOfFile.
    Run(document, {kPathKeyword, kBaseFileNameKeyword, kTitleKeyword, kShortTitleKeyword,
                   kCategoryKeyword, kSymbolKeyword, kLanguageKeyword, kVolumeSetStartKeyword,
                   kVolumeSetEndKeyword, kVolumeListStartKeyword, kVolumeListEndKeyword,
                   kCollectionTitleKeyword, kCollectionSymbolKeyword});
  }

  // The shortest plain entry is Path, BaseFileName, Title, Symbol; ShortTitle and Category may
  // stand between the last two, in that order. A volume set runs VolumeSetStart, the same entry
  // keywords, VolumeListStart, one Path and BaseFileName pair for each volume, VolumeListEnd,
  // VolumeSetEnd.
  bool ProcessKeyword(uint32_t keywordNumber, int32_t, const fenk::CFENKString&,
                      const fenk::CFENKString& value) override {
    switch (keywordNumber) {
      case kPath:
        // AfterBaseFileName is accepted because volumes are bare pairs: the next volume's Path
        // comes straight after the previous one's BaseFileName. In a volume list, emplace_back
        // adds an empty slot and returns a reference to it, so one assignment serves both targets.
        Require(In({EState::AfterBaseFileName, EState::Ready, EState::AfterLanguage,
                    EState::AfterVolumeSetStart, EState::AfterVolumeSetEnd, EState::InVolumeList}),
                Misplaced(u"Path", true));
        (m_volumeListOpen ? m_entry.volumePaths.emplace_back() : m_entry.path) = Folder(value);
        m_state = EState::AfterPath;
        break;
      case kBaseFileName:
        // Requiring Path directly before is what pairs a volume's file name with its folder.
        Require(m_state == EState::AfterPath, Misplaced(u"BaseFileName", false));
        (m_volumeListOpen ? m_entry.volumeBaseFileNames.emplace_back() : m_entry.baseFileName) =
            Text(value);
        m_state = EState::AfterBaseFileName;
        break;
      case kTitle:
        Require(m_state == EState::AfterBaseFileName && !m_volumeListOpen,
                Misplaced(u"Title", false));
        m_entry.title = value;
        m_state = EState::AfterTitle;
        break;
      case kShortTitle:
        Require(m_state == EState::AfterTitle && !m_volumeListOpen,
                Misplaced(u"ShortTitle", false));
        m_entry.shortTitle = value;
        m_state = EState::AfterShortTitle;
        break;
      case kCategory:
        Require(In({EState::AfterTitle, EState::AfterShortTitle}) && !m_volumeListOpen,
                Misplaced(u"Category", true));
        m_entry.category = value;
        m_state = EState::AfterCategory;
        break;
      case kSymbol:
        Require(In({EState::AfterTitle, EState::AfterShortTitle, EState::AfterCategory}) &&
                    !m_volumeListOpen,
                Misplaced(u"Symbol", true));
        m_entry.symbol = value;
        // Inside a volume set the symbol ends only the set's own description; the entry stays
        // pending until its volumes have been read.
        if (!m_volumeSetOpen) Finish();
        m_state = EState::Ready;
        break;
      case kLanguage:
        Require(In({EState::Ready, EState::AfterVolumeSetEnd, EState::AfterCollectionSymbol}),
                Misplaced(u"Language", true));
        m_language = LanguageOf(value);
        m_state = EState::AfterLanguage;
        break;
      case kVolumeSetStart:
        Require(In({EState::Ready, EState::AfterLanguage, EState::AfterVolumeSetEnd}) &&
                    !m_volumeSetOpen && !m_volumeListOpen,
                Misplaced(u"VolumeSetStart", false));
        m_volumeSetOpen = true;
        m_state = EState::AfterVolumeSetStart;
        break;
      case kVolumeListStart:
        Require(m_state == EState::Ready && m_volumeSetOpen, Misplaced(u"VolumeSetStart", false));
        m_volumeListOpen = true;
        m_state = EState::InVolumeList;
        break;
      case kVolumeListEnd:
        // An empty volume list is refused here, since the state would still be InVolumeList; so is
        // one that ends on a Path without its file name.
        Require(m_state == EState::AfterBaseFileName && m_volumeSetOpen, Misplaced(u"End", true));
        m_volumeListOpen = false;
        m_state = EState::AfterVolumeListEnd;
        break;
      case kVolumeSetEnd:
        // AfterVolumeListEnd is reached only through a volume list, so a set without one is
        // refused.
        Require(m_state == EState::AfterVolumeListEnd && !m_volumeListOpen,
                Misplaced(u"End", true));
        m_volumeSetOpen = false;
        Finish();
        m_state = EState::AfterVolumeSetEnd;
        break;
      // Accepted in any state, but it commits what follows: the next known keyword must be the
      // collection symbol or another collection title. After the symbol, a Language has to come
      // before entries can go on.
      case kCollectionTitle:
        m_collection.SetTitle(value);
        m_state = EState::AfterCollectionTitle;
        break;
      case kCollectionSymbol:
        Require(m_state == EState::AfterCollectionTitle,
                u"The Collection symbol keyword is in an invalid location in the REFWORKS file");
        m_collection.SetSymbol(value);
        m_state = EState::AfterCollectionSymbol;
        break;
      default:
        break;
    }
    return true;
  }

  void EndOfFile() override {
    // Files in use end inside a set now and then; the set is left out, as
    // it always was, but not silently.
    if (m_volumeSetOpen) {
      sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, u"\\\\ure\\Collections",
                            u"A volume set still open at the end of the reference works list "
                            u"was left out.");
    }
  }

 private:
  static void Require(bool allowed, const std::u16string& message) {
    if (!allowed) SG_THROW(CRefworksFileFormatException, message);
  }

  void Finish() {
    // Tested when an entry is handed over, not at its Path, so a list without a language fails at
    // the first entry's Symbol or VolumeSetEnd.
    Require(m_language != 0xFFFF,
            u"The Language keyword was not specified before the first entry in the REFWORKS file");
    std::u16string key;
    std::u16string relative;
    std::vector<std::u16string> volumeKeys;
    std::vector<std::u16string> volumePaths;
    m_entry.Split(key, relative, volumeKeys, volumePaths);
    // The result is not used: an entry the collection does not take is passed over and reading
    // goes on.
    m_collection.AddEntry(key, relative, m_entry.baseFileName, m_entry.title, m_entry.shortTitle,
                          m_entry.category, m_entry.symbol, m_language, volumeKeys, volumePaths,
                          m_entry.volumeBaseFileNames);
    // ShortTitle and Category are optional, so without this an entry lacking them would inherit
    // the previous one's, and volume lists would grow from set to set.
    m_entry.Clear();
  }

  SListFields m_entry;
  // 0xFFFF means that no Language keyword has been read yet.
  uint16_t m_language = 0xFFFF;
  IReferenceWorkCollectionLoader& m_collection;
  // Volumes pass through the same Path and BaseFileName states as entries, so the state alone
  // cannot tell where a value belongs; these two flags do.
  bool m_volumeSetOpen = false;
  bool m_volumeListOpen = false;
};

}  // namespace refworksfileloader

}  // namespace

void LoadReferenceWorksListFile(sgutil::CSession* session,
                                const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer,
                                IReferenceWorkCollectionLoader& loader,
                                const std::u16string& baseFolder) {
  LoadKeywordFile<refworksfileloader::CRefworksFileLoader>(session, buffer, loader, baseFolder);
}

}  // namespace ure
