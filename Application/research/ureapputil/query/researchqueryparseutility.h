#pragma once
// CResearchQueryParseUtility: what the research area view does with every
// query the user types: parse it for the word search, find the Bible
// citations and the publication citations written in it, and tell whether
// a whole text is nothing but citations. No state; every operation works on
// its arguments and scratch copies, one thread at a time per argument.
//
// The extractions consume the query from the front, a citation or a word
// per pass, and every pass removes at least one code, whatever the parsers
// answer: a query of n codes takes at most n passes (the cancel callback is
// asked once per pass). They append to their out arguments and keep what
// they appended when cancelled. Exceptions of the FENK system (no session,
// a language without data) and of the librarian pass to the caller, except
// in ParseQuery, which answers false for any of them.
//
// The overloads that take a citation parser use that one instead of the
// language's ELQ parser; the others make the ELQ parser per call.

#include <cstdint>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/bible/biblecitation.h"
#include "sgutil/core/mngpointer.h"
#include "ureapputil/query/publicationcitationitem.h"

namespace fenk {
class IBibleCitationParser;
}

namespace ure {
class IBiblePublication;
class IConditionClauseParser;
class ILibrarian;
class ILibrary;
class IReferenceWorkCollection;
class IQueryCondition;
class ISearchCancelledCallback;
}  // namespace ure

namespace ureapputil {

class CLookupItemList;
class CVerseCitationIndex;
class IResearchObjectsProvider;

class CResearchQueryParseUtility {
 public:
  CResearchQueryParseUtility() = delete;

  // The item lookup parsers of LookupItems
  // (Application/research/ureapputil/lookup/itemlookupparsers.h).
  class IItemLookupParser;
  class CAbstractItemLookupParser;
  class CRefworkItemLookupParser;
  class CMultimediaItemLookupParser;
  using CItemLookupParsers = std::vector<sgutil::TMngPointer<IItemLookupParser>>;

  // The references written in the query: with a parser per entry of the
  // reference-work collection (when given; an entry that cannot be
  // provided is skipped) and per multimedia manager of the provider,
  // LookupItems in the library's language. The verse index, when given,
  // must outlive the call.
  static bool LookupReferences(ure::ILibrary& library, IResearchObjectsProvider& provider,
                               CVerseCitationIndex* verses, const fenk::CFENKString& query,
                               sgutil::TMngPointer<ure::IReferenceWorkCollection> collection,
                               ure::ISearchCancelledCallback& callback, CLookupItemList& items,
                               fenk::CFENKString& displayText);
  // Scans the query with each available parser in turn: at every word
  // start a lookup, which moves the scan past what it matched; a lookup
  // that does not move the scan counts as failed. The items with hits are
  // appended in the order of their positions in the query; the display
  // text becomes their key texts joined by the list separator and a space.
  // False, with the outputs untouched, when nothing was found or the
  // search was cancelled.
  static bool LookupItems(CItemLookupParsers parsers, uint16_t language,
                          const fenk::CFENKString& query, ure::ISearchCancelledCallback& callback,
                          CLookupItemList& items, fenk::CFENKString& displayText);

  // The whole text as a reference-work topic and as a multimedia
  // dictionary term, merged into one item where the key texts agree but
  // for case; items are appended. False, outputs untouched, when neither
  // knows the text.
  static bool LookupTopicsInText(ure::ILibrary& library, IResearchObjectsProvider& provider,
                                 const fenk::CFENKString& text, CLookupItemList& items,
                                 fenk::CFENKString& displayText);
  // One item for the first form of the text (trimmed, then its language
  // variant) that some reference work has as a topic, with the documents
  // of that topic in every reference work.
  static bool LookupTopicInReferenceWorks(IResearchObjectsProvider& provider,
                                          const fenk::CFENKString& text, CLookupItemList& items,
                                          fenk::CFENKString& displayText);
  // One item with the items of the library's loaded multimedia managers
  // whose dictionary has the text.
  static bool LookupTopicInMultimedia(IResearchObjectsProvider& provider,
                                      const fenk::CFENKString& text, CLookupItemList& items);

  // An empty query answers false with the outputs untouched; a parse error
  // answers false with the range [errorStart, errorEnd) of the normalised
  // query and, when `reason` is given, the parser's message (why the range
  // is refused); any exception answers false.
  static bool ParseQuery(const fenk::CFENKString& query, ure::IConditionClauseParser& parser,
                         ure::ISearchCancelledCallback& callback,
                         sgutil::TMngPointer<ure::IQueryCondition>& clause, int32_t& errorStart,
                         int32_t& errorEnd, std::u16string* reason = nullptr);

  // Appends the citations found to the collection and their text to the
  // citation text (joined by the language's list separator and a space).
  // Citations of books the Bible lacks are dropped afterwards; when some
  // remain and some were dropped the text is the ELQ formatter's text of
  // what remains. False when none remains or the search was cancelled.
  static bool ExtractBibleCitations(ure::IBiblePublication& bible, const fenk::CFENKString& query,
                                    uint16_t language, ure::ISearchCancelledCallback& callback,
                                    fenk::CBibleCitationCollection& citations,
                                    fenk::CFENKString& citationText);
  static bool ExtractBibleCitations(ure::IBiblePublication& bible, const fenk::CFENKString& query,
                                    uint16_t language, ure::ISearchCancelledCallback& callback,
                                    fenk::IBibleCitationParser& citationParser,
                                    fenk::CBibleCitationCollection& citations,
                                    fenk::CFENKString& citationText);

  static bool IsBibleCitationText(const fenk::CFENKString& text, uint16_t language);

  // Appends an item per publication citation found (its text as typed and
  // the librarian's citations) and its text to the citation text. A
  // publication citation that ends inside a leading Bible citation is
  // dropped.
  static bool ExtractPublicationCitations(const fenk::CFENKString& query, uint16_t language,
                                          ure::ISearchCancelledCallback& callback,
                                          ure::ILibrarian& librarian,
                                          CPublicationCitationItemList& items,
                                          fenk::CFENKString& citationText);
  static bool ExtractPublicationCitations(const fenk::CFENKString& query, uint16_t language,
                                          ure::ISearchCancelledCallback& callback,
                                          ure::ILibrarian& librarian,
                                          fenk::IBibleCitationParser& citationParser,
                                          CPublicationCitationItemList& items,
                                          fenk::CFENKString& citationText);

  // True when the text, blanks trimmed, is a list of publication citations
  // separated by clue codes and nothing else.
  static bool IsPublicationCitationText(const fenk::CFENKString& text, ure::ILibrarian& librarian,
                                        uint16_t language);

  // The language's list separator: its character of type 17, else its
  // script's code named 14, else 0x0842.
  static char16_t GetListSeparatorCode(uint16_t language);

  // Parses the citations at the start of [begin, end); appends them to the
  // collection and answers true when at least one was recognised. The
  // positions are code offsets from begin; stopPosition, parserPosition and
  // lastCitationEnd are written only when the parser stopped early.
  static bool ParseBibleCitationsAt(const char16_t* begin, const char16_t* end, uint16_t language,
                                    bool& stoppedEarly, int32_t& stopPosition,
                                    int32_t& parserPosition, int32_t& lastCitationEnd,
                                    fenk::CBibleCitationCollection& citations);
  static bool ParseBibleCitationsAt(fenk::IBibleCitationParser& citationParser,
                                    const char16_t* begin, const char16_t* end, bool& stoppedEarly,
                                    int32_t& stopPosition, int32_t& parserPosition,
                                    int32_t& lastCitationEnd,
                                    fenk::CBibleCitationCollection& citations);

  // True when the text does not begin with a Bible citation, or the
  // position lies at or past the end of that citation.
  static bool IsOutsideLeadingBibleCitation(const fenk::CFENKString& text, int32_t position,
                                            uint16_t language);
  static bool IsOutsideLeadingBibleCitation(fenk::IBibleCitationParser& citationParser,
                                            const fenk::CFENKString& text, int32_t position);

  // Whether the codes of one character are a search operator character.
  static bool IsSearchOperatorText(const fenk::CFENKString& text);
};

}  // namespace ureapputil
