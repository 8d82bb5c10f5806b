#pragma once
// CSearchDataFieldProvider: writes the body of the search-results document
// that the research area shows when a word search found nothing or the
// query could not be parsed: a sentence saying so, then the query, and a
// line on how operators are written when the query spells one as a word
// (AND, OR, NOT), which is searched as a word. For a
// query with a wrong part the second sentence is a link (kind 0) that
// lets the user replace that part through the word list; as the
// document's link provider and link listener the provider reports that
// link, remembers it as visited once followed, and forwards the other
// link events to the browser's own listener.
//
// Following the link runs the research area view's word-list search on a
// copy of the query once the link event has returned: that search gives
// the browser a new document, which releases this provider. Held through
// sgutil::TMngPointer (the browser shares it while it shows the
// document). User-interface thread only.

#include <cstdint>
#include <string>

#include "app/documents/linkrangelist.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbrowser/model/textlink.h"
#include "ureappframework/composite/compositeindexeddocumentbuilder.h"

// Whether the query holds AND, OR or NOT as a word of its own in capitals:
// the page then ends with a line on how operators are written.
bool HoldsWordOperator(const std::u16string& query);
// The same for a query in FENK text of the language.
bool HoldsWordOperator(const fenk::CFENKString& query, uint16_t language);
// That line, in the interface's words.
std::u16string OperatorHint();
// The line that says why the parser refused a query, in the interface's
// words, for the parser's message; `wildcardInQuotes` when the refused part
// holds a wildcard inside quotes. Empty for a message it does not know.
std::u16string RefusalReason(const std::u16string& parserMessage, bool wildcardInQuotes);

class CSearchDataFieldProvider
    : public ureappframework::CCompositeIndexedDocumentBuilder::IDataFieldProvider,
      public fenk::ITextLinkEventListener,
      public fenk::ITextLinkProvider {
 public:
  // browser: the search-results browser's own link listener, not owned,
  // may be null. The wrong part is [wrongStart, wrongEnd) in codes of the
  // query; -1 for either means the query has none. A reason (RefusalReason)
  // is written below the query of a query with a wrong part.
  CSearchDataFieldProvider(fenk::ITextLinkEventListener* browser, const fenk::CFENKString& query,
                           int32_t wrongStart, int32_t wrongEnd, std::u16string reason = {});

  // Writes the body when the field is the body field; any other field
  // leaves the builder untouched.
  void ProvideDataField(const fenk::CFENKString& fieldName,
                        ureappframework::CCompositeIndexedDocumentBuilder& builder) override;

  bool HasContent() const { return m_hasContent; }
  // Where the query starts in the document (byte position); -1 before
  // ProvideDataField wrote it.
  int32_t GetQueryStart() const { return m_queryStart; }
  // The replace-word link's range; -1 each when there is none.
  int32_t GetLinkStart() const { return m_linkStart; }
  int32_t GetLinkEnd() const { return m_linkEnd; }
  const CLinkRangeList& GetVisitedLinks() const { return m_visited; }

  // --- link provider ---
  void GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                std::vector<fenk::CTextLink>& links) override;
  void MarkLink(const fenk::CTextLink& link) override;

  // --- link listener ---
  void LinkEntered(const fenk::CTextLink& link, const sggui::CPoint& point) override;
  void LinkExited(const fenk::CTextLink& link, const sggui::CPoint& point) override;
  // Forwards, marks the link visited and posts the word-list search of
  // the active page's research area view (nothing when there is none).
  void LinkSelected(const fenk::CTextLink& link) override;
  void LinkMouseMoved(const fenk::CTextLink& link, const sggui::CPoint& point) override;
  void LinkMouseDown(const fenk::CTextLink& link, const sggui::CPoint& point) override;

 private:
  fenk::ITextLinkEventListener* m_browser;
  fenk::CFENKString m_query;
  int32_t m_wrongStart;
  int32_t m_wrongEnd;
  std::u16string m_reason;
  int32_t m_queryStart = -1;
  bool m_hasContent = false;
  bool m_hasWrongPart;
  int32_t m_linkStart = -1;
  int32_t m_linkEnd = -1;
  CLinkRangeList m_visited;
};
