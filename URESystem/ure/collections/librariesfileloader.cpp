/*
 * Turns the list of libraries into AddLibrary calls by means of a small state machine.
 * Constructing the loader parses the whole document: each known paragraph comes to ProcessKeyword,
 * which checks it against the current state, stores its value and moves the state on. The symbol
 * paragraph completes an entry and passes the stored fields to the collection. The fields are not
 * cleared afterwards, so what an entry leaves out comes from the one before.
 */
#include "ure/collections/librariesfileloader.h"

#include "ure/collections/keywordfileloader.h"

namespace ure {

namespace {

// The keyword file loaders name their states and keywords alike: each keeps
// its own in a namespace of its own.
namespace librariesfileloader {

enum class EState { Ready, AfterPath, AfterBaseFileName, AfterTitle, AfterLanguage };

// The values are positions in the keyword list given to Run, so the two must keep the same order.
enum EKeyword : uint32_t { kPath, kBaseFileName, kTitle, kSymbol, kLanguage };

// The stored messages keep their run of 13 blanks.
std::u16string Misplaced(const std::u16string& keyword, const std::u16string& file) {
  return u"The " + keyword + u" keyword is in an invalid location             in the " + file +
         u" file";
}

class CLibrariesFileLoader : public TKeywordFileLoader<EState> {
 public:
  CLibrariesFileLoader(sgutil::CSession* session, sgutil::TIRStream<char>& document,
                       ILibraryCollectionLoader& collection, ICollectionIDProvider& provider,
                       std::u16string baseFolder)
      : TKeywordFileLoader(session, std::move(baseFolder), EState::Ready),
        m_collection(collection),
        m_provider(provider) {
    // Parsing runs in the constructor body, when the members above are set and ProcessKeyword
    // already resolves to this class.
    Run(document,
        {kPathKeyword, kBaseFileNameKeyword, kTitleKeyword, kSymbolKeyword, kLanguageKeyword});
  }

  bool ProcessKeyword(uint32_t keywordNumber, int32_t, const fenk::CFENKString&,
                      const fenk::CFENKString& value) override {
    switch (keywordNumber) {
      case kPath:
        // Path opens an entry, so it may not interrupt one that has a path, file name or title but
        // no symbol yet.
        Require(In({EState::Ready, EState::AfterLanguage}), Misplaced(u"Path", u"Libraries"));
        m_path = Folder(value);
        m_state = EState::AfterPath;
        break;
      case kBaseFileName:
        Require(m_state == EState::AfterPath, Misplaced(u"File name", u"Libraries"));
        // An empty file name keeps the previous entry's.
        if (!value.empty()) m_fileName = Text(value);
        m_state = EState::AfterBaseFileName;
        break;
      case kTitle:
        Require(In({EState::AfterBaseFileName, EState::AfterLanguage}),
                Misplaced(u"Title", u"Libraries"));
        m_title = value;
        m_state = EState::AfterTitle;
        break;
      case kSymbol:
        // After a language paragraph a symbol alone is enough: Language, Symbol adds a library
        // with the previous folder, file name and title.
        Require(In({EState::AfterTitle, EState::AfterLanguage}),
                Misplaced(u"Symbol", u"libraries"));
        m_symbol = value;
        m_collection.AddLibrary(m_path, m_fileName, m_title, m_symbol, m_language, m_provider);
        m_state = EState::Ready;
        break;
      case kLanguage:
        // Accepted in any state; an unknown symbol throws before the state changes.
        m_language = LanguageOf(value);
        m_state = EState::AfterLanguage;
        break;
      default:
        break;
    }
    return true;
  }

  // An entry still waiting for its symbol here is not handed over.
  void EndOfFile() override {}

 private:
  static void Require(bool allowed, const std::u16string& message) {
    if (!allowed) SG_THROW(CLibrariesFileFormatException, message);
  }

  ILibraryCollectionLoader& m_collection;
  ICollectionIDProvider& m_provider;
  fenk::CFENKString m_title;
  fenk::CFENKString m_symbol;
  uint16_t m_language = 0xFFFF;
  std::u16string m_path;
  std::u16string m_fileName;
};

}  // namespace librariesfileloader

}  // namespace

void LoadLibrariesFile(sgutil::CSession* session,
                       const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer,
                       ILibraryCollectionLoader& loader, ICollectionIDProvider& provider,
                       const std::u16string& baseFolder) {
  LoadKeywordFile<librariesfileloader::CLibrariesFileLoader>(session, buffer, loader, provider,
                                                             baseFolder);
}

}  // namespace ure
