#pragma once
// CCompositeIndexedDocumentBuilder: composes a result document (search
// results, Bible citations, lookups, several documents shown as one) from
// literal text and ranges of library documents into one FENK document
// stream, and keeps beside the text a table of contents: the segments, the
// Bible citations, the links and the library reference of every segment.
// WriteTableOfContents stores it in area 25 of the same stream;
// OpenCompositeIndexedDocument (compositedocumentindex.h) opens the result.
//
// Positions and lengths are byte offsets into the composite text (two
// bytes a code). Ranges up to GetMaximumCopyLength bytes are copied into
// the stream; longer ones are added with AppendExternalDocumentRange and
// stay in their source document, so the composite text (GetTextEnd) may be
// longer than the stream's text.
//
// The text of the stream always ends with the terminator 0xFB6A; appends go
// before it, in text order. Failures throw
// CCompositeIndexedDocumentInvalidException (compositetoc.h) and add
// nothing; errors of the stream and of a source document pass through. A
// builder is used by one thread at a time.

#include <cstdint>
#include <vector>

#include "fenkbase/document/documentstream.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/bible/biblecitation.h"
#include "sgutil/core/mngpointer.h"
#include "ureappframework/composite/compositetoc.h"
#include "ureformats/publication/documentreference.h"

namespace fenk {
class IDocument;
}

namespace ureappframework {

using CCompositeDocumentStream = fenk::TDocumentStream<fenk::IDocumentStream>;

class CCompositeIndexedDocumentBuilder {
 public:
  // Fills one named field of a result document through the builder.
  class IDataFieldProvider {
   public:
    virtual ~IDataFieldProvider() = default;
    virtual void ProvideDataField(const fenk::CFENKString& fieldName,
                                  CCompositeIndexedDocumentBuilder& builder) = 0;
  };
  // Told of every segment that is a range of a library document.
  class IDocumentSegmentListener {
   public:
    virtual ~IDocumentSegmentListener() = default;
    virtual void SegmentStarted(uint32_t documentId, uint32_t compositeStart,
                                uint32_t compositeLength) = 0;
  };

  static constexpr uint32_t kMaximumCopyLength = 4096;

  // Every constructor loads the stream's table of contents: a stream
  // without one is emptied to the terminator (one is added when missing);
  // a stream with one is continued after its last segment. Area 25 that
  // holds no segment chunk throws "Composite document does not contain an
  // table of contents".
  // Shares the stream.
  explicit CCompositeIndexedDocumentBuilder(
      const sgutil::TMngPointer<CCompositeDocumentStream>& stream);
  // Borrow the stream (and the listener, may be null) for the builder's
  // life; the value is kept and has no meaning to the builder.
  CCompositeIndexedDocumentBuilder(CCompositeDocumentStream* stream,
                                   IDocumentSegmentListener* listener);
  CCompositeIndexedDocumentBuilder(CCompositeDocumentStream* stream, int32_t value);
  // Does not write the table of contents.
  virtual ~CCompositeIndexedDocumentBuilder();
  CCompositeIndexedDocumentBuilder(const CCompositeIndexedDocumentBuilder&) = delete;
  CCompositeIndexedDocumentBuilder& operator=(const CCompositeIndexedDocumentBuilder&) = delete;

  // The literal-text appends do nothing for an empty text.
  void AppendText(uint16_t language, const fenk::CFENKString& text);
  // Text linking to the first segment of the target mark'th document range
  // appended (0 for a mark that never comes).
  void AppendMarkLinkText(uint16_t language, const fenk::CFENKString& text, uint32_t targetMark);
  // Text that cites the Bible; with trim, blanks (0xFB61) at either end of
  // the text are left out of the recorded citation range.
  void AppendBibleCitationText(uint16_t language, const fenk::CBibleCitation& citation,
                               const fenk::CFENKString& text, bool trim);
  // A document ID of -1 throws "Invalid document ID number referenced.".
  void AppendDocumentLinkText(uint16_t language, uint32_t documentId, uint32_t targetStart,
                              uint32_t targetEnd, const fenk::CFENKString& text);
  // An incomplete reference throws "Invalid document reference was
  // provided." (before the empty-text check).
  void AppendReferenceLinkText(uint16_t language, const ure::CDocumentReference& reference,
                               uint32_t targetStart, uint32_t targetEnd,
                               const fenk::CFENKString& text);
  // Copies a range of the document (required) into the text. The range is
  // clamped to the document's text and to whole codes. A range that starts
  // a paragraph of the composite text gets the source's paragraph style
  // code before it unless the source text starts with one.
  void AppendDocumentRange(uint16_t language, uint32_t documentId,
                           const ure::CDocumentReference& reference,
                           const sgutil::TMngPointer<fenk::IDocument>& document, uint32_t start,
                           uint32_t length);
  void AppendDocumentRange(uint16_t language, uint32_t documentId,
                           const sgutil::TMngPointer<fenk::IDocument>& document, uint32_t start,
                           uint32_t length);
  // A range that stays in its source document (rounded down to whole
  // codes, and held below 2^31, where index positions end); the composite
  // document reads it on demand. A composite text that would grow past
  // 2^31 - 2 bytes is refused ("Composite document is too long.").
  void AppendExternalDocumentRange(uint16_t language, uint32_t documentId, uint32_t start,
                                   uint32_t length);

  uint32_t GetSegmentCount() const { return static_cast<uint32_t>(m_toc.segments.size()); }
  // std::out_of_range past the segments.
  uint32_t GetSegmentStart(uint32_t index) const;
  // The composite start of the next segment; the composite end for the
  // last.
  uint32_t GetSegmentEnd(uint32_t index) const;
  // The end of the composite text; 0 without segments.
  uint32_t GetTextEnd() const;
  uint32_t GetMaximumCopyLength() const { return kMaximumCopyLength; }
  // The language of the stream's document.
  uint16_t GetLanguage() const { return m_stream->GetLanguage(); }

  // Stores the table of contents in area 25; once all content is in.
  void WriteTableOfContents();

  // The records as built so far (mark link targets not yet resolved).
  const SCompositeTableOfContents& GetTableOfContents() const { return m_toc; }

 private:
  void Load();
  uint32_t GetStreamTextEnd() const;
  bool IsAtParagraphStart();
  void AddSegment(uint16_t language, uint32_t streamStart, uint32_t documentId,
                  uint32_t sourceStart, uint32_t sourceLength, const SCompositeReference& reference,
                  fenk::IDocument* document, const fenk::CFENKString& prefix);
  void AddLiteral(uint16_t language, const fenk::CFENKString& text,
                  const SCompositeReference& reference);
  void TellListener();

  sgutil::TMngPointer<CCompositeDocumentStream> m_streamOwner;
  CCompositeDocumentStream* m_stream;
  IDocumentSegmentListener* m_listener = nullptr;
  [[maybe_unused]] int32_t m_value = 0;
  SCompositeTableOfContents m_toc;
  std::vector<uint32_t> m_documentMarks;
};

// A composite reference of a library reference (-1, -1, 0 for the empty one).
SCompositeReference ToCompositeReference(const ure::CDocumentReference& reference);

}  // namespace ureappframework
