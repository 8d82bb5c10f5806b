/*
 * Reads the Bibles list keyword by keyword and hands each completed entry to the collection being
 * filled. A state variable records which keyword came last, and most keywords are accepted only in
 * certain states; otherwise CBiblesFileFormatException is thrown. The fields of an entry gather in
 * members until a Path, a Language or the end of the file shows that it is complete. Finish then
 * passes them on and clears them, while the language stays in force for later entries.
 */
#include "ure/collections/biblesfileloader.h"

#include "fenkbase/strings/fenkstringcharacters.h"
#include "ure/collections/keywordfileloader.h"

namespace ure {

namespace {

// Where the reader stands, named by the keyword last read. Ready is both the start and the state
// after a Symbol, which closes the titled part of an entry and lets Year, Language or the next
// Path follow.
enum class EState {
  Ready,
  AfterPath,
  AfterBaseFileName,
  AfterTitle,
  AfterShortTitle,
  AfterCategory,
  AfterYear,
  AfterLanguage,
  AfterCollectionTitle,
  AfterCollectionSymbol,
};

// These numbers are positions in the keyword list given to Run, so both must be kept in the same
// order.
enum EKeyword : uint32_t {
  kPath,
  kBaseFileName,
  kTitle,
  kShortTitle,
  kCategory,
  kSymbol,
  kYear,
  kLanguage,
  kCollectionTitle,
  kCollectionSymbol,
};

// The stored messages name the file two ways and keep their runs of blanks.
std::u16string Misplaced(const std::u16string& keyword, const std::u16string& file) {
  return u"The " + keyword + u" keyword is in an invalid location in the " + file + u" file";
}

class CBiblesFileLoader : public TKeywordFileLoader<EState> {
 public:
  CBiblesFileLoader(sgutil::CSession* session, sgutil::TIRStream<char>& document,
                    IBibleCollectionLoader& collection, std::u16string baseFolder)
      : TKeywordFileLoader(session, std::move(baseFolder), EState::Ready),
        m_collection(collection) {
    // Run belongs here and not in the base constructor: only now are the members initialised and
    // do virtual calls reach this class's ProcessKeyword and EndOfFile.
    Run(document, {kPathKeyword, kBaseFileNameKeyword, kTitleKeyword, kShortTitleKeyword,
                   kCategoryKeyword, kSymbolKeyword, kYearKeyword, kLanguageKeyword,
                   kCollectionTitleKeyword, kCollectionSymbolKeyword});
  }

  bool ProcessKeyword(uint32_t keywordNumber, int32_t, const fenk::CFENKString&,
                      const fenk::CFENKString& value) override {
    switch (keywordNumber) {
      case kPath:
        Require(
            In({EState::AfterBaseFileName, EState::Ready, EState::AfterYear, EState::AfterLanguage,
                EState::AfterCollectionTitle, EState::AfterCollectionSymbol}),
            Misplaced(u"Path", u"Bibles.list"));
        // The previous entry must go out before m_path is overwritten, or it would get the new
        // entry's folder.
        if (Pending()) Finish();
        m_path = Folder(value);
        m_state = EState::AfterPath;
        break;
      case kBaseFileName:
        Require(m_state == EState::AfterPath,
                u"The Base file name keyword is in an invalid             location in the "
                u"BIBLES file");
        // An empty value leaves the name empty, so Pending stays false and no entry is handed over
        // for it.
        if (!value.empty()) m_baseFileName = Text(value);
        m_state = EState::AfterBaseFileName;
        break;
      case kTitle:
        Require(m_state == EState::AfterBaseFileName, Misplaced(u"Title", u"BIBLES"));
        m_title = value;
        m_state = EState::AfterTitle;
        break;
      case kShortTitle:
        Require(m_state == EState::AfterTitle, Misplaced(u"ShortTitle", u"BIBLES"));
        m_shortTitle = value;
        m_state = EState::AfterShortTitle;
        break;
      case kCategory:
        Require(In({EState::AfterTitle, EState::AfterShortTitle}),
                Misplaced(u"Category", u"Bibles.list"));
        m_category = value;
        m_state = EState::AfterCategory;
        break;
      case kSymbol:
        Require(In({EState::AfterTitle, EState::AfterShortTitle, EState::AfterCategory}),
                Misplaced(u"Symbol", u"BIBLES"));
        m_symbol = value;
        m_state = EState::Ready;
        break;
      case kYear:
        Require(m_state == EState::Ready,
                u"The Year keyword is in an invalid location                in the Bibles.list "
                u"file");
        m_year = fenk::FENKStringToLong(value);
        m_state = EState::AfterYear;
        break;
      case kLanguage:
        Require(In({EState::Ready, EState::AfterYear, EState::AfterCollectionSymbol}),
                Misplaced(u"Language", u"BIBLES"));
        // A waiting entry still belongs to the old language. With language A, one entry and then
        // language B, the entry is added with A before m_language changes.
        if (Pending()) Finish();
        m_language = LanguageOf(value);
        m_state = EState::AfterLanguage;
        break;
      case kCollectionTitle:
        // Accepted in any state. An entry still waiting is not finished here but at a later Path,
        // Language or the end of the file.
        m_collection.SetTitle(value);
        m_state = EState::AfterCollectionTitle;
        break;
      case kCollectionSymbol:
        Require(m_state == EState::AfterCollectionTitle,
                Misplaced(u"Collection symbol", u"BIBLES"));
        m_collection.SetSymbol(value);
        m_state = EState::AfterCollectionSymbol;
        break;
      default:
        break;
    }
    return true;
  }

  void EndOfFile() override {
    // The last entry has no Path or Language after it to hand it over.
    if (Pending()) Finish();
  }

 private:
  static void Require(bool allowed, const std::u16string& message) {
    if (!allowed) SG_THROW(CBiblesFileFormatException, message);
  }
  // The base file name doubles as the mark of a waiting entry, so clearing it in Finish keeps an
  // entry from being added twice.
  bool Pending() const { return !m_baseFileName.empty(); }

  void Finish() {
    // 0xFFFF means that no Language was read yet. The test comes when an entry is finished, so a
    // Language placed after the first entry is too late: it triggers Finish, which throws before
    // the new value is set.
    Require(m_language != 0xFFFF,
            u"The Language keyword was not specified before the first entry in the BIBLES file");
    std::u16string key;
    std::u16string relative;
    MakeAssociationPath(m_path, key, relative);
    m_collection.AddEntry(key, relative, m_baseFileName, m_title, m_shortTitle, m_category,
                          m_symbol, m_year, m_language);
    m_path.clear();
    m_baseFileName.clear();
    m_title.clear();
    m_shortTitle.clear();
    m_category.clear();
    m_symbol.clear();
    // Back to 0 (none), so that an entry without a Year does not inherit the one before it.
    m_year = 0;
  }

  fenk::CFENKString m_title;
  fenk::CFENKString m_shortTitle;
  fenk::CFENKString m_category;
  fenk::CFENKString m_symbol;
  int32_t m_year = 0;
  uint16_t m_language = 0xFFFF;
  IBibleCollectionLoader& m_collection;
  std::u16string m_path;
  std::u16string m_baseFileName;
};

}  // namespace

void LoadBiblesListFile(sgutil::CSession* session,
                        const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer,
                        IBibleCollectionLoader& loader, const std::u16string& baseFolder) {
  LoadKeywordFile<CBiblesFileLoader>(session, buffer, loader, baseFolder);
}

}  // namespace ure
