/*
 * Parses a theme file keyword by keyword and passes its contents to an ILibraryThemeLoader. A rule
 * is one or more selecting keywords followed by a file name: the selectors are stored in members,
 * and the file name turns them into a call on the theme and clears them. The state decides which
 * keyword may come next, and one in the wrong place throws a format exception. Rules already
 * passed on stay in the theme when a later line throws, so the caller has to discard it then.
 */
#include "ure/views/librarythemefileloader.h"

#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/strings/numberrange.h"
#include "ure/collections/keywordfileloader.h"
#include "ure/views/ilibrarythemeloader.h"

namespace ure {

namespace {

// The state names the last keyword read.
enum class EState {
  Default,
  FileName,
  DocumentId,
  Symbol,
  Classification,
  ThemeTitle,
  ThemeSymbol,
  StyleName,
  Year,
  Category,
  Start
};

// The values are positions in the list given to Run, so both must be changed together and in the
// same order.
enum EKeyword : uint32_t {
  kDefault,
  kFileName,
  kDocumentId,
  kSymbol,
  kClassification,
  kThemeTitle,
  kThemeSymbol,
  kStyleName,
  kYear,
  kCategory
};

std::u16string Misplaced(const std::u16string& keyword) {
  return u"The " + keyword + u" keyword is in an invalid location in the libary themes file";
}

class CLibraryThemeFileLoader : public TKeywordFileLoader<EState> {
 public:
  CLibraryThemeFileLoader(sgutil::CSession* session, sgutil::TIRStream<char>& document,
                          std::u16string themeFolder, ILibraryThemeLoader& theme)
      : TKeywordFileLoader(session, std::move(themeFolder), EState::Start), m_theme(theme) {
    // Started from the constructor's body, when the theme reference and the member defaults are
    // set and ProcessKeyword already resolves to this class.
    Run(document, {{false, 6},
                   {false, 2},
                   {true, 18},
                   {true, 3},
                   {true, 19},
                   {true, 26},
                   {true, 160},
                   {true, 27},
                   {true, 5},
                   {true, 6}});
  }

  bool ProcessKeyword(uint32_t keywordNumber, int32_t, const fenk::CFENKString&,
                      const fenk::CFENKString& value) override {
    // True where no rule is open. Start is not among the states, so a file must give a default, a
    // title or a theme symbol before its first rule.
    const bool ruleStart =
        In({EState::Default, EState::FileName, EState::ThemeTitle, EState::ThemeSymbol});
    switch (keywordNumber) {
      case kDefault:
        // The default may stand anywhere in the file, but only once.
        Require(!m_defaultSeen,
                u"The Default keyword is in an invalid location inthe libary themes file");
        m_theme.SetDefaultStyleFile(Folder(value));
        m_defaultSeen = true;
        m_state = EState::Default;
        break;
      case kThemeTitle:
        m_theme.SetTitle(value);
        m_state = EState::ThemeTitle;
        break;
      case kThemeSymbol:
        m_theme.SetSymbol(value);
        m_state = EState::ThemeSymbol;
        break;
      case kCategory:
        Require(ruleStart, Misplaced(u"Category"));
        m_category = value;
        m_state = EState::Category;
        break;
      case kSymbol:
        Require(ruleStart, Misplaced(u"Symbol"));
        m_symbol = value;
        m_state = EState::Symbol;
        break;
      case kStyleName:
        Require(ruleStart, Misplaced(u"Style name"));
        m_styleName = value;
        m_state = EState::StyleName;
        break;
      case kDocumentId: {
        Require(ruleStart, Misplaced(u"Document ID"));
        Require(!value.empty(), u"The Document ID keyword is missing the document ID number");
        std::vector<std::pair<int32_t, int32_t>> ranges;
        fenk::ParseNumberRange(value, ranges);
        // A second number of 0 means a single id: the pair 5, 0 becomes 5 to 5, the pair 5, 9
        // stays a range, and 9, 5 is skipped.
        for (const auto& [from, to] : ranges) {
          // Kept as ranges: a file may name millions of documents at once.
          const auto first = static_cast<uint32_t>(from);
          const auto last = static_cast<uint32_t>(to);
          if (last == 0) {
            m_documentIds.emplace_back(first, first);
          } else if (last >= first) {
            m_documentIds.emplace_back(first, last);
          }
        }
        m_state = EState::DocumentId;
        break;
      }
      case kClassification:
        // May open a rule of its own or narrow a symbol, with or without a year. Symbol, year,
        // classification is thus the longest chain.
        Require(ruleStart || In({EState::Symbol, EState::Year}),
                Misplaced(u"Document classification"));
        m_classification = fenk::FENKStringToLong(value);
        m_state = EState::Classification;
        break;
      case kYear:
        // A year has to follow its symbol directly; after a classification it is refused.
        Require(m_state == EState::Symbol, Misplaced(u"Year"));
        m_year = fenk::FENKStringToLong(value);
        m_state = EState::Year;
        break;
      case kFileName:
        // A file name needs a selector before it, so two in a row are an error.
        Require(In({EState::DocumentId, EState::Symbol, EState::Classification, EState::StyleName,
                    EState::Year, EState::Category}),
                u"The File name keyword is in an invalid location in the library theme file");
        // Must come before the state changes, because AddRule reads from the state which selector
        // was last.
        AddRule(Folder(value));
        m_state = EState::FileName;
        break;
      default:
        break;
    }
    return true;
  }

  void EndOfFile() override {}

 private:
  static void Require(bool allowed, const std::u16string& message) {
    if (!allowed)
      throw CLibraryThemeFileFormatException(message, u"librarythemefileloader", __LINE__);
  }

  // The last selector picks the kind of rule. For symbol X, year 2010, classification 4 the state
  // is Classification and the symbol is set, so the theme gets a symbol rule with classification;
  // without the symbol it gets a plain classification rule.
  void AddRule(const std::u16string& path) {
    const auto classification = static_cast<uint16_t>(m_classification & 0xFFFF);
    switch (m_state) {
      case EState::DocumentId:
        // One line may list several ranges, and each becomes a rule of its own with the same path.
        for (const auto& [first, last] : m_documentIds) {
          m_theme.AddDocumentIdRangeStyle(first, last, path);
        }
        break;
      case EState::Symbol:
      case EState::Year:
        if (m_classification != 0) {
          m_theme.AddSymbolClassificationStyle(m_symbol, m_year, classification, path);
        } else {
          m_theme.AddSymbolStyle(m_symbol, m_year, path);
        }
        break;
      case EState::Classification:
        if (!m_symbol.empty()) {
          m_theme.AddSymbolClassificationStyle(m_symbol, m_year, classification, path);
        } else {
          m_theme.AddClassificationStyle(classification, path);
        }
        break;
      case EState::StyleName:
        m_theme.AddNamedStyle(m_styleName, path);
        break;
      case EState::Category:
        m_theme.AddCategoryStyle(m_category, path);
        break;
      default:
        break;
    }
    // Without this reset a symbol would leak into the next rule, where a lone classification would
    // then be taken as belonging to it.
    m_category.clear();
    m_symbol.clear();
    m_styleName.clear();
    m_year = 0;
    m_classification = 0;
    m_documentIds.clear();
  }

  ILibraryThemeLoader& m_theme;
  bool m_defaultSeen = false;
  fenk::CFENKString m_category;
  fenk::CFENKString m_symbol;
  fenk::CFENKString m_styleName;
  // Stays 0 when the rule gives no year, which the theme takes as any year.
  int32_t m_year = 0;
  int32_t m_classification = 0;
  std::vector<std::pair<uint32_t, uint32_t>> m_documentIds;
};

}  // namespace

// The loader does all its work while it is constructed, so the theme is complete when this
// returns.
void LoadLibraryThemeFile(sgutil::CSession* session, const std::u16string& themeFolder,
                          const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer,
                          ILibraryThemeLoader& theme) {
  LoadKeywordFile<CLibraryThemeFileLoader>(session, buffer, themeFolder, theme);
}

}  // namespace ure
