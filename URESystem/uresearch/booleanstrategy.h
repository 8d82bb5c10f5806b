#pragma once
// CBooleanStrategy: the search behind the search bar. It makes the query
// parser of a library and evaluates parsed queries over the library's
// index. One walk of a query fills the hit table (CSearchHitTable), which
// then answers every per-category, per-publication and per-document
// question until the library, the condition object, the scope or the
// filter changes; so switching between result views costs no new walk.
//
// A search that finds nothing, or that the callback cancels, answers false
// with an empty result set; a caller tells the two apart by its own
// callback. Used by one thread at a time; the parser it hands out belongs
// to it; the next GetConditionClauseParser hands out the same parser,
// reconfigured, while the library and its index stay the same, and
// otherwise replaces it.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ure/search/isearchoperatorset.h"
#include "ure/search/isearchstrategy.h"
#include "ure/search/searchsettings.h"
#include "uresearch/searchhittable.h"

namespace fenk {
class IDocument;
class ILanguageCharacterInfo;
class IScriptsInfo;
}  // namespace fenk

namespace ure {

class CBooleanWordbreakParser;
class IDocumentIndex;

class CBooleanStrategy : public ISearchStrategy {
 public:
  CBooleanStrategy();
  ~CBooleanStrategy() override;
  CBooleanStrategy(const CBooleanStrategy&) = delete;
  CBooleanStrategy& operator=(const CBooleanStrategy&) = delete;

  // The operator for the space between words: ISearchOperatorSet's kAnd,
  // kOr or kAdjacency; passed on to the current parser.
  void SetDefaultOperator(int32_t operatorKind);

  bool Search(const CSearchSettings& settings, ILibrary& library, ILibraryIndex& index,
              ISearchCancelledCallback* callback, IDataFilter& filter,
              sgutil::TMngPointer<IResultSet>& result,
              IPublicationCollectionObjectsProvider* source) override;
  bool Search(const CSearchSettings& settings, ILibrary& library, ILibraryIndex& index,
              ISearchCancelledCallback* callback, sgutil::TMngPointer<IResultSet>& result,
              IPublicationCollectionObjectsProvider* source) override;
  IConditionClauseParser& GetConditionClauseParser(ILibrary& library,
                                                   ILibraryIndex& index) override;

 private:
  bool Run(const CSearchSettings& settings, ILibrary& library, ILibraryIndex& index,
           ISearchCancelledCallback* callback, IDataFilter* filter,
           sgutil::TMngPointer<IResultSet>& result, IPublicationCollectionObjectsProvider* source);
  // True when the current parser was made for the library (with that
  // identity text) and its index, the same object (by its instance number).
  bool ParserServes(const ILibrary& library, const ILibraryIndex& index,
                    const fenk::CFENKString& identity) const;
  // Drops everything cached when the library or its index is another one.
  void CheckLibrary(ILibrary& library, ILibraryIndex& index);
  sgutil::TMngPointer<IResultSet> MakeResult(const CSearchSettings& settings, ILibrary& library,
                                             ILibraryIndex& index,
                                             IPublicationCollectionObjectsProvider* source);
  sgutil::TMngPointer<IResultSet> MakeCategories(ILibrary& library);
  sgutil::TMngPointer<IResultSet> MakeCategoryPublications(ILibrary& library, int32_t category);

  // Kind 8: the byte ranges of the hits inside one document.
  sgutil::TMngPointer<IResultSet> MakeHitRanges(IExpression& expression,
                                                const CSearchSettings& settings, ILibrary& library,
                                                IPublicationCollectionObjectsProvider* source);
  // The text range of one matched occurrence; false when its publication,
  // document, index or words cannot be had.
  bool Resolve(const COccurrence& occurrence, ILibrary& library,
               IPublicationCollectionObjectsProvider* source, uint32_t& start, uint32_t& length);
  bool LoadDocument(uint32_t publication, uint32_t document, ILibrary& library,
                    IPublicationCollectionObjectsProvider* source);
  void DropTextCache();
  // Finds the printed numbers of the paragraph just read.
  void FindPrintedNumbers();

  int32_t m_searchMode = 3;
  sgutil::TMngPointer<ISearchOperatorSet> m_operators;
  int32_t m_defaultOperator = ISearchOperatorSet::kAnd;
  std::unique_ptr<CBooleanWordbreakParser> m_parser;
  // What the parser was made for.
  const ILibrary* m_parserLibrary = nullptr;
  const ILibraryIndex* m_parserIndex = nullptr;
  uint64_t m_parserIndexNumber = 0;
  fenk::CFENKString m_parserIdentity;

  // The library the cache belongs to: its identity text and its index.
  bool m_hasLibrary = false;
  fenk::CFENKString m_libraryIdentity;
  const ILibraryIndex* m_libraryIndex = nullptr;

  // What the last hit range was cut from: the document (and its index and
  // language) and the text of one paragraph of it.
  struct STextCache {
    bool loaded = false;
    uint32_t publication = 0;
    uint32_t document = 0;
    uint16_t language = 0;
    // What the document's words are stepped with; not owned.
    fenk::IScriptsInfo* scripts = nullptr;
    fenk::ILanguageCharacterInfo* characters = nullptr;
    sgutil::TMngPointer<fenk::IDocument> text;
    sgutil::TMngPointer<IDocumentIndex> index;
    bool hasParagraph = false;
    uint32_t section = 0;
    uint32_t paragraph = 0;
    uint32_t paragraphStart = 0;
    std::vector<char16_t> codes;
    // The printed chapter and verse numbers inside the paragraph, as
    // [first, end) indexes of `codes`: the index counts no word there.
    std::vector<std::pair<uint32_t, uint32_t>> numbers;
  };
  STextCache m_text;

  CSearchHitTable m_table;
  // Kind 0's rows, made once per walk.
  bool m_categoriesValid = false;
  std::vector<std::pair<uint32_t, uint32_t>> m_categories;
};

}  // namespace ure
