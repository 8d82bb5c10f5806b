#pragma once
// CCompositeDocument: the FENK document of a composite indexed document
// (compositeindexeddocumentbuilder.h). Segments whose text is in the
// stream are read from the stream; external segments are read on demand
// from their source documents, one source open at a time, found through
// the same resolver as the index (compositesegmentresolver.h). Reads go
// through a cache of one page of the composite text.
//
// The paragraph table is built at construction and may be cut short by a
// cancelled progress monitor: IsComplete then answers false, and no index
// is made for the document. A composite without segments is an empty
// document (text length 0, one paragraph at 0).
//
// Section and page operations and SetProperties are refused with
// sgutil::CNotSupportedException. A segment table that does not describe
// the stream (gaps, overlaps, text beyond the stream, lengths that do not
// add up) throws CCompositeIndexedDocumentInvalidException at
// construction. Used by one thread at a time: reads change the cache and
// the open source document.

#include <cstdint>
#include <memory>
#include <vector>

#include "fenkbase/document/document.h"
#include "sgutil/core/mngpointer.h"
#include "ureappframework/composite/compositeindexeddocumentbuilder.h"
#include "ureappframework/composite/compositesegmentresolver.h"

namespace appframework {
class IProgressMonitor;
}

namespace ure {
class IResearchConfiguration;
}

namespace ureappframework {

class CCompositeDocument : public fenk::IDocument {
 public:
  // The segment references run parallel to the segments (missing ones are
  // empty). The monitor, if any, is used during construction only.
  CCompositeDocument(const sgutil::TMngPointer<CCompositeDocumentStream>& stream,
                     const std::vector<SCompositeSegment>& segments,
                     const std::vector<SCompositeReference>& segmentReferences,
                     const sgutil::TMngPointer<ure::IResearchConfiguration>& configuration,
                     appframework::IProgressMonitor* monitor, uint32_t collectionId = 0);
  ~CCompositeDocument() override;
  CCompositeDocument(const CCompositeDocument&) = delete;
  CCompositeDocument& operator=(const CCompositeDocument&) = delete;

  bool IsComplete() const { return m_complete; }

  fenk::IDocumentProperties* GetProperties() override { return &m_properties; }
  void SetProperties(const fenk::IDocumentProperties& properties) override;
  uint32_t GetTextLength() override { return m_textLength; }
  uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) override;
  uint32_t ReadBytes(void* buffer, uint32_t count, uint32_t position) override;
  bool GetPreviousCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                            char16_t& lastCode) override;
  bool GetNextCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                        char16_t& lastCode) override;
  // A position that no segment holds answers the position itself.
  int GetParagraphStyle(uint32_t position) override;
  uint32_t GetBlockStart(uint32_t position) override;
  uint32_t GetBlockEnd(uint32_t position) override;
  uint32_t GetParagraphStart(uint32_t position) override;
  uint32_t GetParagraphEnd(uint32_t position) override;
  uint32_t GetSentenceStart(uint32_t position) override;
  uint32_t GetSentenceEnd(uint32_t position) override;
  uint32_t GetPageStart(uint32_t position) override;
  uint32_t GetPageEnd(uint32_t position) override;

  // The segment holding the position; false past the text.
  bool FindSegment(uint32_t position, uint32_t& segment) const;
  const std::vector<SCompositeSegment>& GetSegments() const { return m_segments; }
  uint32_t GetParagraphCount() const { return static_cast<uint32_t>(m_paragraphs.size()); }

 private:
  // Where a segment's text lives: the document asked about it (the
  // stream's own document or the source) and the position there of the
  // segment's composite start.
  struct SSegmentText {
    fenk::IDocument* document;
    uint32_t base;
  };

  void CheckSegments();
  void BuildParagraphs(appframework::IProgressMonitor* monitor);
  uint32_t NextParagraphStart(uint32_t position);
  fenk::IDocument& LoadSource(uint32_t segment);
  SSegmentText TextOf(uint32_t segment);
  uint32_t ReadDirect(char* buffer, uint32_t count, uint32_t position);

  sgutil::TMngPointer<CCompositeDocumentStream> m_stream;
  std::unique_ptr<fenk::CDocument> m_streamDocument;
  std::vector<SCompositeSegment> m_segments;
  std::vector<SCompositeReference> m_references;
  CCompositeSegmentResolver m_resolver;
  fenk::CDocumentProperties m_properties;
  uint32_t m_textLength = 0;
  std::vector<uint32_t> m_paragraphs;
  bool m_complete = true;

  uint32_t m_sourceSegment = kCompositeNone;
  sgutil::TMngPointer<fenk::IDocument> m_source;

  std::vector<char> m_cache;
  uint32_t m_cacheStart = kCompositeNone;
  uint32_t m_cacheLength = 0;
};

}  // namespace ureappframework
