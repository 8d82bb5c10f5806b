/*
 * Parses the multimedia list as a state machine driven by keywords. Each keyword is checked
 * against the state left by the one before it, then its value is stored in the pending entry or,
 * for the collection's own title and symbol, passed straight to the collection. A pending entry is
 * handed over when the next path arrives or the input ends, and its fields are then reset. The
 * whole parse runs inside the loader's constructor.
 */
#include "ure/multimedia/multimediafileloader.h"

#include "fenkbase/strings/fenkstringcharacters.h"
#include "ure/collections/keywordfileloader.h"
#include "ure/multimedia/multimediamanagercollection.h"

namespace ure {

SG_DEFINE_EXCEPTION(CMultimediaFileFormatException, sgutil::CFormatException, u"");

namespace {

// Names the last keyword accepted, except that Ready is both the starting state and the state
// after a symbol. A keyword that is not allowed in the current state ends the load with an
// exception.
enum class EState {
  Ready,
  AfterPath,
  AfterBaseFileName,
  AfterTitle,
  AfterCollectionTitle,
  AfterCollectionSymbol,
  AfterRestrictedToLibrarySymbol,
  AfterRestrictedToPublicationSymbol,
  AfterRestrictedToPublicationYear,
};

// The order must stay the same as that of the keyword list given to Run, since ProcessKeyword
// switches on these values.
enum EKeyword : uint32_t {
  kPath,
  kBaseFileName,
  kTitle,
  kSymbol,
  kCollectionTitle,
  kCollectionSymbol,
  kRestrictedToLibrarySymbol,
  kRestrictedToPublicationSymbol,
  kRestrictedToPublicationYear,
};

constexpr SKeyword kRestrictedToLibrarySymbolKeyword{true, 163};
constexpr SKeyword kRestrictedToPublicationSymbolKeyword{true, 164};
constexpr SKeyword kRestrictedToPublicationYearKeyword{true, 165};

std::u16string Misplaced(const std::u16string& keyword) {
  return u"The " + keyword + u" keyword is in an invalid location in the MULTIMEDIA file";
}

class CMultimediaFileLoader : public TKeywordFileLoader<EState> {
 public:
  CMultimediaFileLoader(sgutil::CSession* session, sgutil::TIRStream<char>& document,
                        IMultimediaManagerCollectionLoader& collection, std::u16string baseFolder)
      : TKeywordFileLoader(session, std::move(baseFolder), EState::Ready),
        m_collection(collection) {
    // Run is called from this body and not from the base constructor, because only here do virtual
    // calls reach this class's ProcessKeyword and EndOfFile, with the entry fields already
    // constructed.
    Run(document,
        {kPathKeyword, kBaseFileNameKeyword, kTitleKeyword, kSymbolKeyword, kCollectionTitleKeyword,
         kCollectionSymbolKeyword, kRestrictedToLibrarySymbolKeyword,
         kRestrictedToPublicationSymbolKeyword, kRestrictedToPublicationYearKeyword});
  }

  bool ProcessKeyword(uint32_t keywordNumber, int32_t, const fenk::CFENKString&,
                      const fenk::CFENKString& value) override {
    switch (keywordNumber) {
      case kPath:
        // A path straight after a path or a title is refused. Path, base file name, path is
        // accepted, but path, base file name, title, path throws: a symbol or a restriction has to
        // follow the title first.
        Require(!In({EState::AfterPath, EState::AfterTitle}),
                u"The Path keyword is in an invalid location in the Multimedia.list file");
        // The previous entry must go out before m_path is overwritten, because Offer still reads
        // the old folder.
        if (!m_baseFileName.empty()) Offer();
        m_path = Folder(value);
        m_state = EState::AfterPath;
        break;
      case kBaseFileName:
        Require(m_state == EState::AfterPath,
                MisplacedWithGap(u"Base file name", false, u"MULTIMEDIA"));
        if (!value.empty()) m_baseFileName = Text(value);
        m_state = EState::AfterBaseFileName;
        break;
      case kTitle:
        Require(m_state == EState::AfterBaseFileName, Misplaced(u"Title"));
        m_title = value;
        m_state = EState::AfterTitle;
        break;
      case kSymbol:
        Require(In({EState::AfterBaseFileName, EState::AfterTitle}), Misplaced(u"Symbol"));
        m_symbol = value;
        m_state = EState::Ready;
        break;
      // Accepted in every state. It changes the state, so a title or symbol for the pending entry
      // can no longer follow, but the entry itself stays pending and is still offered later.
      case kCollectionTitle:
        m_collection.SetCollectionTitle(value);
        m_state = EState::AfterCollectionTitle;
        break;
      case kCollectionSymbol:
        Require(m_state == EState::AfterCollectionTitle, Misplaced(u"Collection symbol"));
        m_collection.SetCollectionSymbol(value);
        m_state = EState::AfterCollectionSymbol;
        break;
      case kRestrictedToLibrarySymbol:
        // The library may come before or after the publication, and also after the year.
        Require(In({EState::AfterBaseFileName, EState::AfterTitle, EState::Ready,
                    EState::AfterRestrictedToPublicationSymbol,
                    EState::AfterRestrictedToPublicationYear}),
                Misplaced(u"Restricted to library symbol"));
        m_library = value;
        m_state = EState::AfterRestrictedToLibrarySymbol;
        break;
      case kRestrictedToPublicationSymbol:
        Require(In({EState::AfterBaseFileName, EState::AfterTitle, EState::Ready,
                    EState::AfterRestrictedToLibrarySymbol}),
                Misplaced(u"Restricted to publication symbol"));
        m_publication = value;
        m_state = EState::AfterRestrictedToPublicationSymbol;
        break;
      case kRestrictedToPublicationYear:
        // The year must directly follow its publication. Publication, year, library is accepted,
        // while publication, library, year throws because the state has moved on to the library.
        Require(m_state == EState::AfterRestrictedToPublicationSymbol,
                Misplaced(u"Restricted to publication year"));
        m_year = fenk::FENKStringToLong(value);
        m_state = EState::AfterRestrictedToPublicationYear;
        break;
      default:
        break;
    }
    return true;
  }

  void EndOfFile() override {
    if (!m_baseFileName.empty()) Offer();
  }

 private:
  static void Require(bool allowed, const std::u16string& message) {
    if (!allowed) {
      throw CMultimediaFileFormatException(message, u"multimediafileloader", __LINE__);
    }
  }

  // Splits the folder into an association key and a relative path, then passes the entry on.
  // Resetting the fields afterwards keeps a title, symbol or restriction from reaching the next
  // entry; a year of 0 is what an entry without one carries.
  void Offer() {
    std::u16string key;
    std::u16string relative;
    MakeAssociationPath(m_path, key, relative);
    m_collection.AddMultimediaEntry(key, relative, m_baseFileName, m_title, m_symbol, m_library,
                                    m_publication, m_year);
    m_path.clear();
    m_baseFileName.clear();
    m_title.clear();
    m_symbol.clear();
    m_library.clear();
    m_publication.clear();
    m_year = 0;
  }

  std::u16string m_path;
  std::u16string m_baseFileName;
  fenk::CFENKString m_title;
  fenk::CFENKString m_symbol;
  fenk::CFENKString m_library;
  fenk::CFENKString m_publication;
  int32_t m_year = 0;
  IMultimediaManagerCollectionLoader& m_collection;
};

}  // namespace

void LoadMultimediaFile(sgutil::CSession* session,
                        const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer,
                        IMultimediaManagerCollectionLoader& loader,
                        const std::u16string& baseFolder) {
  // Entries reach the loader while the list is being read, so those completed before a misplaced
  // keyword have already been added when the exception leaves.
  LoadKeywordFile<CMultimediaFileLoader>(session, buffer, loader, baseFolder);
}

}  // namespace ure
