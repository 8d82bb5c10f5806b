#include "uresearch/booleanstrategy.h"

#include <algorithm>
#include <optional>
#include <set>

#include "fenkbase/document/document.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ilibraryindex.h"
#include "ure/library/ipublicationcard.h"
#include "ure/libraryfilenames.h"
#include "ure/publication/ipublication.h"
#include "ure/search/idatafilter.h"
#include "ure/search/idocumentindex.h"
#include "ure/ureexceptions.h"
#include "ureformats/libraryindex/indexedbiblecitationinfoset.h"
#include "ureformats/libraryindex/indexeddocumentinfo.h"
#include "ureformats/libraryindex/indexedwordinfoset.h"
#include "uresearch/booleanconditionclause.h"
#include "uresearch/internal/wordstepper.h"
#include "uresearch/occurrencelist.h"
#include "uresearch/standardbooleansearchoperatorset.h"
#include "uresearch/term.h"
#include "uresearch/wordbreak/booleanwordbreakparser.h"

namespace ure {

namespace {

// The joiner that the language numbered 3 writes between parts of a word.
constexpr char16_t kLanguage3Joiner = 0x0846;

// Scripts written without separators between words.
bool NeedsWordBreak(uint16_t language) {
  if (!fenk::IsFENKSystemInitialized()) return false;
  const sgutil::TMngPointer<fenk::ILanguage> info = fenk::GetLanguagesInfo()->GetLanguage(language);
  if (info == nullptr) return false;
  const int script = info->GetScript();
  return script == 23 || script == 25 || script == 29;
}

// The expression a condition stands for; none for an empty query or a
// verse the index does not have.
TExpressionPointer ExpressionOf(IQueryCondition* condition, ILibraryIndex& index) {
  auto* clause = dynamic_cast<CBooleanConditionClause*>(condition);
  if (clause == nullptr) return {};
  if (clause->HasExpression()) return clause->GetExpression();
  if (clause->HasWordId()) {
    if (!index.HasWordInfo()) return {};
    CIndexedWordInfoSet& words = index.GetWordInfoSet();
    const auto word = static_cast<uint32_t>(clause->GetWordId());
    if (word >= words.GetWordCount()) return {};
    return TExpressionPointer(new CTerm(words.GetOccurrences(word), words.GetWord(word)));
  }
  if (clause->HasVerse()) {
    if (!index.HasBibleCitations()) return {};
    int32_t book = 0;
    int32_t chapter = 0;
    int32_t verse = 0;
    clause->GetVerse(book, chapter, verse);
    CIndexedBibleCitationInfoSet& citations = index.GetBibleCitationInfoSet();
    uint64_t start = 0;
    uint64_t length = 0;
    const auto b = static_cast<uint32_t>(book);
    const auto c = static_cast<uint32_t>(chapter);
    const auto v = static_cast<uint32_t>(verse);
    if (!citations.GetListRange(b, c, v, start, length)) return {};
    return TExpressionPointer(new CTerm(citations.GetOccurrences(b, c, v), clause->GetText()));
  }
  return {};
}

}  // namespace

CBooleanStrategy::CBooleanStrategy() = default;
CBooleanStrategy::~CBooleanStrategy() = default;

void CBooleanStrategy::SetDefaultOperator(int32_t operatorKind) {
  if (operatorKind == m_defaultOperator) return;
  if (m_parser) m_parser->SetDefaultOperator(operatorKind);
  m_defaultOperator = operatorKind;
}

IConditionClauseParser& CBooleanStrategy::GetConditionClauseParser(ILibrary& library,
                                                                   ILibraryIndex& index) {
  // The parser handed out last serves again while the library and its
  // index are the ones it was made for (the same objects, not others made
  // in their place): making one re-reads the index's
  // blank entries and rebuilds the operator table, which costs more than
  // parsing a short query. Mode and default operator are set on every
  // call.
  const fenk::CFENKString identity = library.GetInformationSymbol();
  if (ParserServes(library, index, identity)) {
    m_parser->SetSearchMode(m_searchMode);
    m_parser->SetDefaultOperator(m_defaultOperator);
    return *m_parser;
  }
  const uint16_t language = library.GetLanguage();
  m_parser.reset();
  if (NeedsWordBreak(language)) {
    m_parser = std::make_unique<CBooleanWordbreakParser>(library, index, false, true);
  } else {
    // The builder keeps its answers between queries in every language: a
    // typed run is looked up in the word list through collation compares,
    // which cost more than evaluating a short query, and the program asks
    // the same runs again and again (every change of a result view, every
    // query retyped with one word more).
    m_parser = std::make_unique<CBooleanWordbreakParser>(library, index, true, true);
  }
  m_parser->SetSearchMode(m_searchMode);
  if (m_operators == nullptr) {
    auto* operators = new CStandardBooleanSearchOperatorSet;
    m_operators = sgutil::TMngPointer<ISearchOperatorSet>(operators);
    if (language == 3) {
      operators->AddOperator(fenk::CFENKString(1, kLanguage3Joiner), ISearchOperatorSet::kJoiner);
    }
  }
  m_parser->SetOperatorSet(*m_operators);
  m_parser->SetDefaultOperator(m_defaultOperator);
  m_parserLibrary = &library;
  m_parserIndex = &index;
  m_parserIndexNumber = index.GetInstanceNumber();
  m_parserIdentity = identity;
  return *m_parser;
}

bool CBooleanStrategy::Search(const CSearchSettings& settings, ILibrary& library,
                              ILibraryIndex& index, ISearchCancelledCallback* callback,
                              IDataFilter& filter, sgutil::TMngPointer<IResultSet>& result,
                              IPublicationCollectionObjectsProvider* source) {
  return Run(settings, library, index, callback, &filter, result, source);
}

bool CBooleanStrategy::Search(const CSearchSettings& settings, ILibrary& library,
                              ILibraryIndex& index, ISearchCancelledCallback* callback,
                              sgutil::TMngPointer<IResultSet>& result,
                              IPublicationCollectionObjectsProvider* source) {
  return Run(settings, library, index, callback, nullptr, result, source);
}

bool CBooleanStrategy::ParserServes(const ILibrary& library, const ILibraryIndex& index,
                                    const fenk::CFENKString& identity) const {
  return m_parser != nullptr && m_parserLibrary == &library && m_parserIndex == &index &&
         index.GetInstanceNumber() != 0 && index.GetInstanceNumber() == m_parserIndexNumber &&
         m_parserIdentity == identity;
}

void CBooleanStrategy::CheckLibrary(ILibrary& library, ILibraryIndex& index) {
  const fenk::CFENKString identity = library.GetInformationSymbol();
  if (m_hasLibrary && identity == m_libraryIdentity && &index == m_libraryIndex) return;
  // A parser made for this library already (before its first search)
  // stays.
  if (!ParserServes(library, index, identity)) m_parser.reset();
  DropTextCache();
  m_table.Reset(0);
  m_categoriesValid = false;
  m_categories.clear();
  m_libraryIdentity = identity;
  m_libraryIndex = &index;
  m_hasLibrary = true;
}

bool CBooleanStrategy::Run(const CSearchSettings& settings, ILibrary& library, ILibraryIndex& index,
                           ISearchCancelledCallback* callback, IDataFilter* filter,
                           sgutil::TMngPointer<IResultSet>& result,
                           IPublicationCollectionObjectsProvider* source) {
  CheckLibrary(library, index);
  result = {};
  const TExpressionPointer expression = ExpressionOf(settings.condition.Get(), index);
  if (expression == nullptr) {
    result = CSearchHitTable::MakeEmpty();
    return false;
  }
  expression->SetScope(settings.scope);
  // The ranges of one document come from a walk of that document alone;
  // they neither read nor change the table.
  if (settings.resultKind == 8) {
    result = MakeHitRanges(*expression, settings, library, source);
    return true;
  }

  if (m_table.NeedsWalk(settings.condition, settings.scope, filter)) {
    m_categoriesValid = false;
    // The table covers the library's publications: hits the library has no
    // entry for are dropped, and no library entry reads past the table.
    const uint32_t publications = library.GetEntryCount();
    const CSearchHitTable::EWalk walk =
        m_table.Walk(*expression, publications, publications, filter, callback, settings.condition,
                     settings.scope);
    if (walk == CSearchHitTable::EWalk::kCancelled) {
      result = CSearchHitTable::MakeEmpty();
      return false;
    }
  }
  if (m_table.GetRows().empty()) {
    result = CSearchHitTable::MakeEmpty();
    return false;
  }
  result = MakeResult(settings, library, index, source);
  return true;
}

sgutil::TMngPointer<IResultSet> CBooleanStrategy::MakeResult(
    const CSearchSettings& settings, ILibrary& library, ILibraryIndex& index,
    IPublicationCollectionObjectsProvider* source) {
  const auto publication = static_cast<uint32_t>(settings.publication);
  switch (settings.resultKind) {
    case 0:
      return MakeCategories(library);
    case 1:
      return m_table.MakePublication(publication);
    case 2:
      return m_table.MakePublications(library.GetEntryCount());
    case 3:
      return MakeCategoryPublications(library, settings.publication);
    case 4:
      return m_table.MakeDocument(publication, static_cast<uint32_t>(settings.document));
    case 5:
      return m_table.MakeDocuments();
    case 6: {
      uint32_t documents = 0;
      if (settings.publication >= 0) {
        sgutil::TMngPointer<IPublication> found;
        try {
          IPublicationCollection& collection =
              source != nullptr ? static_cast<IPublicationCollection&>(*source) : library;
          collection.GetPublication(found, publication);
        } catch (const CPublicationNotAvailableException&) {
          found = {};
        }
        if (found != nullptr) documents = found->GetDocumentCount();
      }
      return m_table.MakePublicationDocuments(publication, documents);
    }
    case 7: {
      CSearchHitTable::SRankKeys keys;
      ICardCatalog* catalog = library.GetCardCatalog();
      keys.year = [catalog](uint32_t p) -> std::optional<uint32_t> {
        uint32_t card = 0;
        if (catalog == nullptr || !catalog->FindCard(p, card)) return std::nullopt;
        IPublicationCard* found = catalog->GetCard(card);
        if (found == nullptr) return std::nullopt;
        return found->GetYear();
      };
      if (index.HasDocumentInfo()) {
        CIndexedDocumentInfo& info = index.GetDocumentInfo();
        keys.monthDay = [&info](uint32_t p,
                                uint32_t d) -> std::optional<std::pair<uint32_t, uint32_t>> {
          uint32_t year = 0;
          uint32_t month = 0;
          uint32_t day = 0;
          if (!info.GetDate(p, d, year, month, day)) return std::nullopt;
          return std::make_pair(month, day);
        };
      }
      return m_table.MakeMostHits(static_cast<uint32_t>(settings.limit), keys);
    }
    default:
      // Unknown kinds build no result set.
      return {};
  }
}

sgutil::TMngPointer<IResultSet> CBooleanStrategy::MakeCategories(ILibrary& library) {
  if (!m_categoriesValid) {
    m_categories.clear();
    const uint32_t categories = library.GetGroupCount();
    std::vector<uint32_t> hits(categories, 0);
    ICardCatalog* catalog = library.GetCardCatalog();
    const uint32_t publications = library.GetEntryCount();
    auto find = [&](const fenk::CFENKString& name, uint32_t& category) {
      return library.FindCategory(name, category) && category < categories;
    };
    for (uint32_t p = 0; catalog != nullptr && p < publications; ++p) {
      const uint32_t publicationHits = m_table.GetPublicationHits(p);
      uint32_t card = 0;
      if (publicationHits == 0 || !catalog->FindCard(p, card)) continue;
      IPublicationCard* found = catalog->GetCard(card);
      if (found == nullptr) continue;
      bool counted = false;
      for (const fenk::CFENKString& name : found->GetCategories()) {
        uint32_t category = 0;
        if (!find(name, category)) continue;
        hits[category] += publicationHits;
        counted = true;
      }
      uint32_t category = 0;
      if (!counted && find(kDefaultCategory, category)) hits[category] += publicationHits;
    }
    for (uint32_t c = 0; c < categories; ++c) {
      if (hits[c] != 0) m_categories.emplace_back(c, hits[c]);
    }
    m_categoriesValid = true;
  }
  return CSearchHitTable::MakeCategories(m_categories);
}

sgutil::TMngPointer<IResultSet> CBooleanStrategy::MakeCategoryPublications(ILibrary& library,
                                                                           int32_t category) {
  std::vector<uint32_t> publications;
  ICardCatalog* catalog = library.GetCardCatalog();
  if (catalog != nullptr && category >= 0 &&
      static_cast<uint32_t>(category) < library.GetGroupCount()) {
    const fenk::CFENKString name = library.GetCategoryName(static_cast<uint32_t>(category));
    const uint32_t cards = catalog->GetCardCount();
    for (const uint32_t card : catalog->GetGroupEntries(name)) {
      IPublicationCard* found = card < cards ? catalog->GetCard(card) : nullptr;
      if (found != nullptr) publications.push_back(found->GetEntry());
    }
  }
  return m_table.MakePublicationList(publications);
}

sgutil::TMngPointer<IResultSet> CBooleanStrategy::MakeHitRanges(
    IExpression& expression, const CSearchSettings& settings, ILibrary& library,
    IPublicationCollectionObjectsProvider* source) {
  std::vector<int32_t> values;
  if (settings.publication >= 0 && settings.document >= 0) {
    COccurrence start;
    start.publication = static_cast<uint32_t>(settings.publication);
    start.document = static_cast<uint32_t>(settings.document);
    COccurrence found;
    int32_t count = 0;
    COccurrenceList list;
    expression.FindFirstDocumentOccurrences(start, true, found, count, list);
    COccurrence occurrence;
    // Each range once: a citation and a word on the same words, or a place
    // that several operands match, mark the text once.
    std::set<std::pair<uint32_t, uint32_t>> given;
    while (list.TakeFirst(occurrence)) {
      if (occurrence.publication != start.publication || occurrence.document != start.document)
        continue;
      uint32_t textStart = 0;
      uint32_t textLength = 0;
      if (!Resolve(occurrence, library, source, textStart, textLength)) continue;
      if (!given.emplace(textStart, textLength).second) continue;
      values.insert(values.end(),
                    {settings.publication, settings.document, static_cast<int32_t>(textStart),
                     static_cast<int32_t>(textLength)});
    }
  }
  return CSearchHitTable::MakeTextPositions(values);
}

void CBooleanStrategy::DropTextCache() { m_text = STextCache{}; }

bool CBooleanStrategy::LoadDocument(uint32_t publication, uint32_t document, ILibrary& library,
                                    IPublicationCollectionObjectsProvider* source) {
  if (m_text.loaded && m_text.publication == publication && m_text.document == document)
    return true;
  DropTextCache();
  try {
    if (source != nullptr) {
      if (!source->HasDocumentIndex(publication, static_cast<int32_t>(document))) return false;
      m_text.text = source->GetDocument(publication, static_cast<int32_t>(document));
      m_text.index = source->GetDocumentIndex(publication, static_cast<int32_t>(document));
      m_text.language = source->GetEntryLanguage(publication);
    } else {
      sgutil::TMngPointer<IPublication> found;
      library.GetPublication(found, publication);
      if (found != nullptr) {
        if (!found->HasDocumentIndex(document)) return false;
        m_text.text = found->GetDocument(document);
        m_text.index = found->GetDocumentIndex(document);
        m_text.language = found->GetLanguage();
      }
    }
  } catch (const CPublicationNotAvailableException&) {
    DropTextCache();
    return false;
  }
  if (m_text.text == nullptr || m_text.index == nullptr) {
    DropTextCache();
    return false;
  }
  m_text.scripts = fenk::CFENKSystemObjectsProvider::GetScriptsInfo();
  m_text.characters = fenk::CFENKSystemObjectsProvider::GetLanguageCharacterInfo(m_text.language);
  m_text.loaded = true;
  m_text.publication = publication;
  m_text.document = document;
  return true;
}

void CBooleanStrategy::FindPrintedNumbers() {
  m_text.numbers.clear();
  IDocumentIndex& index = *m_text.index;
  if (!index.HasChapters() || !index.HasVerses()) return;
  const int64_t first = m_text.paragraphStart;
  const int64_t end = first + 2 * int64_t{static_cast<int64_t>(m_text.codes.size())};
  const auto add = [&](int64_t start, int64_t length) {
    // A range the index places outside the paragraph, or not on a code,
    // is not the paragraph's.
    if (length <= 0 || start < first || start + length > end || (start - first) % 2 != 0) return;
    m_text.numbers.emplace_back(static_cast<uint32_t>((start - first) / 2),
                                static_cast<uint32_t>((start - first + length + 1) / 2));
  };
  bool exact = false;
  IDocumentIndex::CChapterInfo chapter;
  if (index.FindChapter(static_cast<int32_t>(first), false, exact, chapter) && exact) {
    add(chapter.GetWord(8), chapter.GetWord(9));
  }
  // The verses the paragraph holds, each found from where the one before
  // it ends; a record that ends at or before the place searched from ends
  // the walk, so a damaged index cannot hold it.
  int64_t position = first;
  while (position < end) {
    IDocumentIndex::CVerseInfo verse;
    if (!index.FindVerse(static_cast<int32_t>(position), false, exact, verse) || !exact) break;
    add(verse.GetSecondStart(), verse.GetSecondLength());
    const int64_t verseEnd = int64_t{verse.GetTextStart()} + verse.GetTextLength();
    if (verseEnd <= position) break;
    position = verseEnd;
  }
}

bool CBooleanStrategy::Resolve(const COccurrence& occurrence, ILibrary& library,
                               IPublicationCollectionObjectsProvider* source, uint32_t& start,
                               uint32_t& length) {
  if (!LoadDocument(occurrence.publication, occurrence.document, library, source)) return false;
  if (!m_text.hasParagraph || m_text.section != occurrence.section ||
      m_text.paragraph != occurrence.paragraph) {
    m_text.hasParagraph = false;
    // A library index that disagrees with the publication file may name a
    // paragraph the document's index does not have, and a damaged index may
    // place one past the text or run it beyond: such a hit has no range,
    // and no paragraph is read beyond the text.
    IDocumentIndex::CDivisionInfo division;
    m_text.index->GetDivision(division, occurrence.section);
    if (occurrence.paragraph >= m_text.index->GetDivisionParagraphCount(division)) return false;
    IDocumentIndex::CTextRange paragraph;
    m_text.index->GetDivisionParagraph(paragraph, division, occurrence.paragraph);
    const int32_t paragraphStart = paragraph.GetWord(1);
    const int32_t paragraphLength = paragraph.GetWord(2);
    const uint32_t textLength = m_text.text->GetTextLength();
    if (paragraphStart < 0 || paragraphLength <= 0 ||
        static_cast<uint32_t>(paragraphStart) >= textLength)
      return false;
    m_text.codes.resize(std::min(static_cast<uint32_t>(paragraphLength),
                                 textLength - static_cast<uint32_t>(paragraphStart)) /
                        2);
    const uint32_t read =
        m_text.text->ReadText(m_text.codes.data(), static_cast<uint32_t>(m_text.codes.size()),
                              static_cast<uint32_t>(paragraphStart));
    m_text.codes.resize(read);
    m_text.paragraphStart = static_cast<uint32_t>(paragraphStart);
    FindPrintedNumbers();
    m_text.section = occurrence.section;
    m_text.paragraph = occurrence.paragraph;
    m_text.hasParagraph = true;
  }

  // The match's words as tokens of the paragraph: the first word's offset,
  // and the tokens up to the end of its last word.
  IDocumentIndex::CWordPosition first;
  first.word = occurrence.word;
  first.length = occurrence.span1 + occurrence.span2;
  first.sentence = occurrence.sentence;
  first.paragraph = occurrence.paragraph;
  first.section = occurrence.section;
  first.document = occurrence.document;
  first.publication = occurrence.publication;
  uint32_t offset = 0;
  uint32_t count = 0;
  m_text.index->GetWordTokenRange(first, offset, count);
  if (first.length > 1) {
    IDocumentIndex::CWordPosition last = first;
    last.word = first.word + first.length - 1;
    last.length = 1;
    uint32_t lastOffset = 0;
    uint32_t lastCount = 0;
    m_text.index->GetWordTokenRange(last, lastOffset, lastCount);
    if (lastOffset + lastCount > offset) count = lastOffset + lastCount - offset;
  }
  if (count == 0) return false;

  // The index counts the paragraph's words; they are stepped over its text
  // the same way, so that the match's words give the range.
  internal::CWordStepper words(m_text.codes.data(), static_cast<uint32_t>(m_text.codes.size()),
                               m_text.scripts, m_text.characters);
  uint32_t cursor = 0;
  bool started = false;
  uint32_t rangeStart = 0;
  uint32_t rangeEnd = 0;
  // The end of the printed number that holds the code, or 0 for none.
  const auto numberEnd = [&](uint32_t at) -> uint32_t {
    for (const auto& number : m_text.numbers) {
      if (at >= number.first && at < number.second) return number.second;
    }
    return 0;
  };
  for (uint32_t token = 0; token < offset + count; ++token) {
    uint32_t wordStart = 0;
    uint32_t wordEnd = 0;
    bool found = words.Next(cursor, wordStart, wordEnd);
    // A number may run into the verse's first word when no blank parts
    // them ("1In", or digits of the text after the number): the word
    // starts where the number ends. The cursor moves forward every time.
    for (uint32_t end = 0; found && (end = numberEnd(wordStart)) != 0;) {
      if (wordEnd > end) cursor = end;
      found = words.Next(cursor, wordStart, wordEnd);
    }
    if (!found) break;
    if (token == offset) {
      started = true;
      rangeStart = wordStart;
    }
    rangeEnd = wordEnd;
  }
  // Without the match's first word in the text there is no range; a text
  // that ends early ends the range at its last word.
  if (!started) return false;
  start = m_text.paragraphStart + 2 * rangeStart;
  length = 2 * (rangeEnd - rangeStart);
  return true;
}

}  // namespace ure
