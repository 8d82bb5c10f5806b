#pragma once
// What the loaders of the research list files share: the keyword spellings
// taken from the parse-key tables, the conversion of a keyword's value, and
// the run of the configuration-file parser over a list file's document,
// with unknown paragraphs skipped.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/documentstream.h"
#include "fenkbase/document/fenkheader.h"
#include "fenkbase/parsing/fenkparsekeys.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/system/fenkconfigurationfileparser.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"
#include "sgutil/streams/stream.h"
#include "ure/library/acceptunknownkeywords.h"
#include "ure/library/librarypaths.h"
#include "ureformats/publication/parsekeys.h"

namespace sgutil {
class CSession;
}

namespace ure {

// A keyword of a list file: an entry of the FENK parse-key table or of the
// research engine's.
struct SKeyword {
  bool research;
  uint32_t entry;
};

// The keywords every list names, by their table entries.
inline constexpr SKeyword kPathKeyword{false, 1};
inline constexpr SKeyword kBaseFileNameKeyword{false, 3};
inline constexpr SKeyword kLanguageKeyword{false, 0};
inline constexpr SKeyword kTitleKeyword{true, 1};
inline constexpr SKeyword kShortTitleKeyword{true, 2};
inline constexpr SKeyword kSymbolKeyword{true, 3};
inline constexpr SKeyword kYearKeyword{true, 5};
inline constexpr SKeyword kCategoryKeyword{true, 6};
inline constexpr SKeyword kVolumeSetStartKeyword{true, 9};
inline constexpr SKeyword kVolumeSetEndKeyword{true, 10};
inline constexpr SKeyword kVolumeListStartKeyword{true, 11};
inline constexpr SKeyword kVolumeListEndKeyword{true, 12};
inline constexpr SKeyword kCollectionTitleKeyword{true, 137};
inline constexpr SKeyword kCollectionSymbolKeyword{true, 138};

// The spellings of the keywords, in order; an entry past a table's end is
// std::out_of_range.
inline std::vector<fenk::CFENKString> KeywordSpellings(std::initializer_list<SKeyword> keywords) {
  const std::vector<fenk::CFENKString>& research = GetParseKeys();
  const fenk::CFENKParseKeys fenkKeys;
  std::vector<fenk::CFENKString> spellings;
  for (const SKeyword& keyword : keywords) {
    spellings.push_back(keyword.research ? research.at(keyword.entry)
                                         : fenkKeys.GetKey(keyword.entry));
  }
  return spellings;
}

// "The <keyword> keyword is in an invalid location in the <file> file" as
// the stored messages have it: with a run of 16 blanks before "in", or else
// before "location".
inline std::u16string MisplacedWithGap(const std::u16string& keyword, bool gapBeforeIn,
                                       const std::u16string& file) {
  const std::u16string gap(16, u' ');
  return u"The " + keyword + u" keyword is in an invalid" +
         (gapBeforeIn ? u" location" + gap + u"in the " : gap + u"location in the ") + file +
         u" file";
}

// The fields of the list entry being read: its folder (resolved against
// the list's folder), file, texts, year and the volumes of a volume set.
struct SListFields {
  std::u16string path;
  std::u16string baseFileName;
  fenk::CFENKString title;
  fenk::CFENKString shortTitle;
  fenk::CFENKString category;
  fenk::CFENKString symbol;
  int32_t year = 0;
  std::vector<std::u16string> volumePaths;
  std::vector<std::u16string> volumeBaseFileNames;

  // The folders as association keys and paths below them.
  void Split(std::u16string& key, std::u16string& relative, std::vector<std::u16string>& volumeKeys,
             std::vector<std::u16string>& volumeRelatives) const {
    MakeAssociationPath(path, key, relative);
    volumeKeys.assign(volumePaths.size(), {});
    volumeRelatives.assign(volumePaths.size(), {});
    for (size_t i = 0; i < volumePaths.size(); ++i) {
      MakeAssociationPath(volumePaths[i], volumeKeys[i], volumeRelatives[i]);
    }
  }
  // Everything but the language, which holds on.
  void Clear() { *this = SListFields(); }
};

// The base of a list-file loader over its states.
template <class State>
class TKeywordFileLoader : public fenk::IFENKKeywordProcessor {
 protected:
  TKeywordFileLoader(sgutil::CSession* session, std::u16string baseFolder, State initial)
      : m_session(session), m_baseFolder(std::move(baseFolder)), m_state(initial) {}

  // Parses the whole document, handing each known paragraph to
  // ProcessKeyword.
  void Run(sgutil::TIRStream<char>& document, std::initializer_list<SKeyword> keywords) {
    m_keywords = KeywordSpellings(keywords);
    CFENKLineProcessorAcceptUnknownKeywords lines;
    fenk::ParseConfigurationFile(document, *this, m_keywords, lines);
  }

  bool In(std::initializer_list<State> states) const {
    for (const State state : states) {
      if (m_state == state) return true;
    }
    return false;
  }
  std::u16string Text(const fenk::CFENKString& value) const {
    return fenk::ConvertFENKToWString(m_session, value, 0xFFFF, 0);
  }
  // A folder value against the list file's folder.
  std::u16string Folder(const fenk::CFENKString& value) const {
    return ResolvePath(m_baseFolder, Text(value));
  }
  // Throws fenk::CLanguageSymbolNotFoundException for an unknown symbol.
  static uint16_t LanguageOf(const fenk::CFENKString& symbol) {
    return fenk::CFENKSystemObjectsProvider::GetLanguagesInfo()->GetLanguageIndex(symbol);
  }

  sgutil::CSession* m_session;
  std::u16string m_baseFolder;
  State m_state;
  std::vector<fenk::CFENKString> m_keywords;
};

// Runs a loader, constructed with (session, document, arguments...), over
// the list file in the buffer.
template <class Loader, class... Arguments>
void LoadKeywordFile(sgutil::CSession* session,
                     const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer,
                     Arguments&&... arguments) {
  sgutil::TStream<char> stream(buffer.Get());
  fenk::TDocumentStream<fenk::IDocumentStream> document(stream, fenk::CFENKHeader::kSize, true, 0);
  Loader parse(session, document, std::forward<Arguments>(arguments)...);
}

}  // namespace ure
