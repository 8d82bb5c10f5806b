#pragma once
// CLinkProvider: the text links of one indexed publication document, as
// the research document browser shows them: Bible citations (kind 0),
// footnotes (1), reference footnotes (2), publication citations whose
// target the library holds (3) or not (4), link records (5), question
// texts (6), text citations (8) and general links (9), read from the
// document's index for each range the browser asks about, group after
// group in that order, each group in the index's order.
//
// Links the user selected are remembered as marked ranges (ordered by
// start, never overlapping) for the life of the provider; a later link
// that starts where a marked range starts is reported marked. The browser
// makes one provider per showing of a document.
//
// Index records are library data: a record of no length is skipped, and a
// link is clipped to the text end, so that no link ends before it starts
// or lies outside the document. Failures of the index, library, card
// catalogue or librarian pass to the caller. One thread, no locks.

#include <cstdint>
#include <vector>

#include "fenkbrowser/model/browserlisteners.h"
#include "fenkbrowser/model/textlink.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {
class IDocument;
}

namespace ure {
class CDocumentIndexPublicationCitationInfo;
class IDocumentIndex;
class ILibrary;
}  // namespace ure

namespace ureapputil {

class CLinkProvider : public fenk::CTextLinkEventAdapter, public fenk::ITextLinkProvider {
 public:
  // Link kinds.
  static constexpr int32_t kBibleCitation = 0;
  static constexpr int32_t kFootnote = 1;
  static constexpr int32_t kReferenceFootnote = 2;
  static constexpr int32_t kAvailableCitation = 3;
  static constexpr int32_t kUnavailableCitation = 4;
  static constexpr int32_t kLinkRecord = 5;
  static constexpr int32_t kQuestionText = 6;
  static constexpr int32_t kTextCitation = 8;
  static constexpr int32_t kGeneralLink = 9;

  struct SMarkedRange {
    uint32_t start;
    uint32_t end;
    uint8_t flag;
    bool operator==(const SMarkedRange&) const = default;
  };

  // Every Bible citation passes.
  CLinkProvider(sgutil::TMngPointer<ure::ILibrary> library,
                sgutil::TMngPointer<fenk::IDocument> document, uint32_t textStart, uint32_t textEnd,
                sgutil::TMngPointer<ure::IDocumentIndex> index);
  // Only Bible citations of the listed books pass (none for an empty list).
  CLinkProvider(sgutil::TMngPointer<ure::ILibrary> library,
                sgutil::TMngPointer<fenk::IDocument> document, uint32_t textStart, uint32_t textEnd,
                sgutil::TMngPointer<ure::IDocumentIndex> index,
                const std::vector<int32_t>& allowedBooks);
  CLinkProvider(const CLinkProvider&) = delete;
  CLinkProvider& operator=(const CLinkProvider&) = delete;

  void LinkSelected(const fenk::CTextLink& link) override { MarkLinkRange(link, m_marked); }
  // Whether the library can show the citation's target.
  virtual bool IsCitationAvailable(const ure::CDocumentIndexPublicationCitationInfo& citation);
  // Records the link's range as marked in the list, cutting or splitting
  // the ranges it overlaps.
  virtual void MarkLinkRange(const fenk::CTextLink& link, std::vector<SMarkedRange>& ranges);
  virtual bool AcceptLink(const fenk::CTextLink&) { return true; }

  // Appends the links overlapping [start, end) after what the list holds.
  void GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                std::vector<fenk::CTextLink>& links) override;
  void MarkLink(const fenk::CTextLink& link) override { LinkSelected(link); }

  const std::vector<SMarkedRange>& GetMarkedRanges() const { return m_marked; }

 private:
  // Appends {s, s + n} clipped to the text end when it is a link of the
  // range [a, b).
  void AddLink(int64_t s, int64_t n, int32_t kind, uint32_t a, uint32_t b,
               std::vector<fenk::CTextLink>& links);
  bool IsMarkedAt(uint32_t start) const;
  bool BookPasses(int32_t book) const;

  sgutil::TMngPointer<fenk::IDocument> m_document;
  sgutil::TMngPointer<ure::IDocumentIndex> m_index;
  sgutil::TMngPointer<ure::ILibrary> m_library;
  std::vector<int32_t> m_allowedBooks;
  uint32_t m_textStart;
  uint32_t m_textEnd;
  bool m_bookFilter = false;
  std::vector<SMarkedRange> m_marked;
};

}  // namespace ureapputil
