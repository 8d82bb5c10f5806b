/*
 * Appends literal text and document ranges to a stream and records every piece as a segment in
 * m_toc. The public appends check their arguments and pass them on to AddSegment, which alone
 * advances the composite end and inserts text before the terminator; link and citation appends
 * then read the position of the segment just added. GetTextEnd counts external ranges and
 * GetStreamTextEnd does not, so the two drift apart. Records stay in memory until
 * WriteTableOfContents, which has to follow the last append.
 */
#include "ureappframework/composite/compositeindexeddocumentbuilder.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "fenkbase/document/document.h"
#include "fenkbase/strings/fenkstring.h"
#include "sgutil/streams/memstream.h"

namespace ureappframework {

namespace {

constexpr char16_t kBuilderTerminator = 0xFB6A;
constexpr char16_t kBuilderParagraphEnd = 0xFB68;
constexpr char16_t kBuilderFirstStyleCode = 0xFA80;
constexpr char16_t kBuilderLastStyleCode = 0xFABD;
// Counted in codes, so one chunk is 65536 codes or 131072 bytes; it bounds the buffer of a long
// copy.
constexpr uint32_t kBuilderCopyChunk = 1u << 16;

[[noreturn]] void ThrowBuilderInvalid(const char16_t* message, int32_t line) {
  throw CCompositeIndexedDocumentInvalidException(message, u"compositeindexeddocumentbuilder",
                                                  line);
}

}  // namespace

SCompositeReference ToCompositeReference(const ure::CDocumentReference& reference) {
  return SCompositeReference{static_cast<uint32_t>(reference.GetPublication()),
                             static_cast<uint32_t>(reference.GetDocument()),
                             reference.GetCollection()};
}

CCompositeIndexedDocumentBuilder::CCompositeIndexedDocumentBuilder(
    const sgutil::TMngPointer<CCompositeDocumentStream>& stream)
    : m_streamOwner(stream), m_stream(stream.Get()) {
  Load();
}

CCompositeIndexedDocumentBuilder::CCompositeIndexedDocumentBuilder(
    CCompositeDocumentStream* stream, IDocumentSegmentListener* listener)
    : m_stream(stream), m_listener(listener) {
  Load();
}

CCompositeIndexedDocumentBuilder::CCompositeIndexedDocumentBuilder(CCompositeDocumentStream* stream,
                                                                   int32_t value)
    : m_stream(stream), m_value(value) {
  Load();
}

CCompositeIndexedDocumentBuilder::~CCompositeIndexedDocumentBuilder() = default;

// The length of the table area decides between a new result and a continued one. m_documentMarks
// is not part of the table, so in a continued stream the mark numbers start again at 0 with this
// builder's first range.
void CCompositeIndexedDocumentBuilder::Load() {
  const uint32_t areaLength = m_stream->GetAreaLength(kCompositeTocArea);
  if (areaLength == 0) {
    // A new result: whatever text the stream holds goes, the terminator
    // stays (and is supplied when the stream has none).
    m_stream->SetLength(0);
    m_stream->Seek(0, sgutil::kSeekFromBegin);
    m_stream->Insert(&kBuilderTerminator, 2);
    return;
  }
  std::string bytes(areaLength, '\0');
  const uint32_t read = m_stream->ReadArea(bytes.data(), areaLength, 0, kCompositeTocArea);
  bytes.resize(std::min(read, areaLength));
  std::optional<SCompositeTableOfContents> toc = ReadCompositeTableOfContents(bytes);
  if (!toc)
    ThrowBuilderInvalid(u"Composite document does not contain an table of contents", __LINE__);
  m_toc = std::move(*toc);
  // Segments and references are parallel lists matched by index. A table with too few references
  // is filled up with default ones here, so that AddSegment can push to both lists in step.
  m_toc.segmentReferences.resize(m_toc.segments.size());
}

uint32_t CCompositeIndexedDocumentBuilder::GetTextEnd() const {
  return m_toc.segments.empty() ? 0 : m_toc.segments.back().CompositeEnd();
}

uint32_t CCompositeIndexedDocumentBuilder::GetSegmentStart(uint32_t index) const {
  return m_toc.segments.at(index).compositeStart;
}

uint32_t CCompositeIndexedDocumentBuilder::GetSegmentEnd(uint32_t index) const {
  if (index >= m_toc.segments.size()) throw std::out_of_range("segment index");
  // The composite end for the last segment, not the stream's: after an
  // external range the stream holds less than the composite text.
  if (index + 1 == m_toc.segments.size()) return GetTextEnd();
  return m_toc.segments[index + 1].compositeStart;
}

// Walks back over external ranges, which put nothing into the stream. After a 6-byte literal and
// an external range of 5000 bytes this gives 6, while GetTextEnd gives 5006.
uint32_t CCompositeIndexedDocumentBuilder::GetStreamTextEnd() const {
  for (auto it = m_toc.segments.rbegin(); it != m_toc.segments.rend(); ++it) {
    if (!it->IsExternal()) return it->streamStart + it->compositeLength;
  }
  return 0;
}

// Reads back the last code of the text to learn whether the next range opens a paragraph. This
// moves the stream's position, so AddSegment seeks for itself before it inserts.
bool CCompositeIndexedDocumentBuilder::IsAtParagraphStart() {
  if (m_toc.segments.empty()) return true;
  const SCompositeSegment& last = m_toc.segments.back();
  // The end of an external range is not read back; its paragraph goes on.
  if (last.IsExternal()) return false;
  // A text of at most one code counts as a paragraph start, whatever that code is.
  if (GetTextEnd() <= 2) return true;
  char16_t code = 0;
  m_stream->Seek(static_cast<int32_t>(last.streamStart + last.compositeLength - 2),
                 sgutil::kSeekFromBegin);
  if (m_stream->Read(&code, 2) != 2) return false;
  return code == kBuilderParagraphEnd;
}

// Last step of every append that adds text. A literal passes its text as the prefix with a null
// document, a copy passes a document with an empty or one-code prefix, and an external range
// passes kCompositeNone as streamStart with neither. With a document, sourceLength must be even:
// the copy loop moves whole codes and would never use up an odd last byte.
void CCompositeIndexedDocumentBuilder::AddSegment(uint16_t language, uint32_t streamStart,
                                                  uint32_t documentId, uint32_t sourceStart,
                                                  uint32_t sourceLength,
                                                  const SCompositeReference& reference,
                                                  fenk::IDocument* document,
                                                  const fenk::CFENKString& prefix) {
  SCompositeSegment segment;
  segment.language = language;
  segment.documentId = documentId;
  segment.sourceStart = sourceStart;
  segment.compositeStart = GetTextEnd();
  segment.streamStart = streamStart;
  segment.sourceLength = sourceLength;
  const uint64_t prefixBytes = uint64_t{prefix.size()} * 2;
  // For a literal, sourceLength is already the size of the prefix, so only one of them counts. A
  // copy of 100 bytes with a style code gets a compositeLength of 102 and keeps 100 as its
  // sourceLength. The sums are 64-bit so that they cannot wrap before the limit check.
  const uint64_t compositeLength =
      document == nullptr && !prefix.empty() ? prefixBytes : uint64_t{sourceLength} + prefixBytes;
  // Checked before the stream and the lists are touched, so a refused segment leaves them as they
  // were.
  if (uint64_t{segment.compositeStart} + compositeLength > kCompositeLargestEnd) {
    ThrowBuilderInvalid(u"Composite document is too long.", __LINE__);
  }
  segment.compositeLength = static_cast<uint32_t>(compositeLength);

  if (streamStart != kCompositeNone) {
    // The last 2 bytes are the terminator. One seek serves the prefix and all chunks, each insert
    // carrying on where the one before ended.
    const uint32_t insertAt = m_stream->GetLength() - 2;
    m_stream->Seek(static_cast<int32_t>(insertAt), sgutil::kSeekFromBegin);
    if (!prefix.empty()) m_stream->Insert(prefix.data(), static_cast<uint32_t>(prefixBytes));
    if (document != nullptr) {
      std::u16string chunk;
      uint32_t done = 0;
      while (done < sourceLength) {
        const uint32_t codes = std::min(kBuilderCopyChunk, (sourceLength - done) / 2);
        chunk.assign(codes, fenk::kRegularSpaceCode);
        const uint32_t got = document->ReadText(chunk.data(), codes, sourceStart + done);
        // A source that gives fewer codes than it claims to hold keeps its
        // place with blanks, so that later segments stay where recorded.
        std::fill(chunk.begin() + std::min(got, codes), chunk.end(), fenk::kRegularSpaceCode);
        m_stream->Insert(chunk.data(), codes * 2);
        done += codes * 2;
      }
    }
  }
  m_toc.segments.push_back(segment);
  m_toc.segmentReferences.push_back(reference);
}

void CCompositeIndexedDocumentBuilder::AddLiteral(uint16_t language, const fenk::CFENKString& text,
                                                  const SCompositeReference& reference) {
  AddSegment(language, GetStreamTextEnd(), kCompositeNone, kCompositeNone,
             static_cast<uint32_t>(text.size() * 2), reference, nullptr, text);
}

void CCompositeIndexedDocumentBuilder::AppendText(uint16_t language,
                                                  const fenk::CFENKString& text) {
  if (text.empty()) return;
  AddLiteral(language, text, SCompositeReference{});
}

void CCompositeIndexedDocumentBuilder::AppendMarkLinkText(uint16_t language,
                                                          const fenk::CFENKString& text,
                                                          uint32_t targetMark) {
  if (text.empty()) return;
  AddLiteral(language, text, SCompositeReference{});
  const SCompositeSegment& s = m_toc.segments.back();
  // kCompositeNone marks the target as still open, because the range it names may be appended
  // later; WriteTableOfContents puts in the position.
  m_toc.markLinks.push_back({s.compositeStart, s.compositeLength, kCompositeNone, targetMark});
}

// The segment keeps the whole text, and trimming narrows only the recorded citation. For a segment
// at 100 with two blanks, five codes and one blank, first is 2 and last is 7, so the citation
// starts at 104 and is 10 bytes long.
void CCompositeIndexedDocumentBuilder::AppendBibleCitationText(uint16_t language,
                                                               const fenk::CBibleCitation& citation,
                                                               const fenk::CFENKString& text,
                                                               bool trim) {
  if (text.empty()) return;
  AddLiteral(language, text, SCompositeReference{});
  const SCompositeSegment& s = m_toc.segments.back();
  uint32_t start = s.compositeStart;
  uint32_t length = s.compositeLength;
  if (trim) {
    std::size_t first = 0;
    while (first < text.size() && text[first] == fenk::kRegularSpaceCode) ++first;
    // The last non-blank code is never cut off; a text of blanks alone ends with first equal to
    // last and a citation length of 0.
    std::size_t last = text.size();
    while (last > first + 1 && text[last - 1] == fenk::kRegularSpaceCode) --last;
    if (first == text.size()) last = first;
    start += static_cast<uint32_t>(first * 2);
    length = static_cast<uint32_t>((last - first) * 2);
  }
  // The record's verse fields are 16 bits wide: 255 becomes their top value 0xFFFF, and other
  // values stay as they are.
  auto verse = [](uint8_t value) -> uint16_t { return value == 255 ? 0xFFFF : value; };
  m_toc.bibleCitations.push_back({citation.GetBook(), citation.GetStartChapter(),
                                  verse(citation.GetStartVerse()), citation.GetEndChapter(),
                                  verse(citation.GetEndVerse()), start, length,
                                  GetSegmentCount() - 1});
}

void CCompositeIndexedDocumentBuilder::AppendDocumentLinkText(uint16_t language,
                                                              uint32_t documentId,
                                                              uint32_t targetStart,
                                                              uint32_t targetEnd,
                                                              const fenk::CFENKString& text) {
  // Tested ahead of the empty text, so a bad ID throws even when there is nothing to append.
  if (documentId == kCompositeNone) {
    ThrowBuilderInvalid(u"Invalid document ID number referenced.", __LINE__);
  }
  if (text.empty()) return;
  AddLiteral(language, text, SCompositeReference{});
  const SCompositeSegment& s = m_toc.segments.back();
  m_toc.documentLinks.push_back({documentId, targetStart, targetEnd, s.compositeStart,
                                 s.compositeLength, GetSegmentCount() - 1});
}

void CCompositeIndexedDocumentBuilder::AppendReferenceLinkText(
    uint16_t language, const ure::CDocumentReference& reference, uint32_t targetStart,
    uint32_t targetEnd, const fenk::CFENKString& text) {
  const SCompositeReference target = ToCompositeReference(reference);
  if (!target.IsComplete())
    ThrowBuilderInvalid(u"Invalid document reference was provided.", __LINE__);
  if (text.empty()) return;
  // The link target also becomes the reference of the text's own segment; the other literal
  // appends leave theirs empty.
  AddLiteral(language, text, target);
  const SCompositeSegment& s = m_toc.segments.back();
  m_toc.referenceLinks.push_back(
      {target, targetStart, targetEnd, s.compositeStart, s.compositeLength, GetSegmentCount() - 1});
}

void CCompositeIndexedDocumentBuilder::AppendDocumentRange(
    uint16_t language, uint32_t documentId, const sgutil::TMngPointer<fenk::IDocument>& document,
    uint32_t start, uint32_t length) {
  AppendDocumentRange(language, documentId, ure::CDocumentReference(), document, start, length);
}

void CCompositeIndexedDocumentBuilder::AppendDocumentRange(
    uint16_t language, uint32_t documentId, const ure::CDocumentReference& reference,
    const sgutil::TMngPointer<fenk::IDocument>& document, uint32_t start, uint32_t length) {
  if (documentId == kCompositeNone) {
    ThrowBuilderInvalid(u"Invalid document ID number referenced.", __LINE__);
  }
  if (document == nullptr) throw std::invalid_argument("AppendDocumentRange without a document");
  // Ranges come from index records and stored references: they are held
  // to the source's text and to whole codes.
  const uint64_t sourceLength = document->GetTextLength();
  // The length is limited from the start as rounded down. In a source of 12 bytes, start 7 and
  // length 10 become 6 and 6; a start past the end leaves a length of 0.
  const uint64_t clampedStart = std::min<uint64_t>(start, sourceLength) & ~uint64_t{1};
  const uint64_t clampedLength =
      std::min<uint64_t>(length, sourceLength - clampedStart) & ~uint64_t{1};
  // Taken before the empty check, so mark numbers follow the calls and not the segments. An empty
  // range marks the index of whichever segment is added next.
  m_documentMarks.push_back(GetSegmentCount());
  if (clampedLength == 0) return;

  fenk::CFENKString prefix;
  if (IsAtParagraphStart()) {
    char16_t first = 0;
    const bool read = document->ReadText(&first, 1, static_cast<uint32_t>(clampedStart)) == 1;
    // A first code within the style span means the source brings its own style. If the code cannot
    // be read, the style is looked up all the same.
    if (!read || first < kBuilderFirstStyleCode || first > kBuilderLastStyleCode) {
      const int style = document->GetParagraphStyle(static_cast<uint32_t>(clampedStart));
      // Only styles 0 to 61 have a code, style 3 giving 0xFA83; with any other style the range
      // goes in without a prefix.
      if (style >= 0 && style <= kBuilderLastStyleCode - kBuilderFirstStyleCode) {
        prefix.push_back(static_cast<char16_t>(kBuilderFirstStyleCode + style));
      }
    }
  }
  AddSegment(language, GetStreamTextEnd(), documentId, static_cast<uint32_t>(clampedStart),
             static_cast<uint32_t>(clampedLength), ToCompositeReference(reference), document.Get(),
             prefix);
  TellListener();
}

// Adds to the table and not to the stream: kCompositeNone as the stream start makes AddSegment
// skip the insert, while the composite end still moves on by the length.
void CCompositeIndexedDocumentBuilder::AppendExternalDocumentRange(uint16_t language,
                                                                   uint32_t documentId,
                                                                   uint32_t start,
                                                                   uint32_t length) {
  if (documentId == kCompositeNone) {
    ThrowBuilderInvalid(u"Invalid document ID number referenced.", __LINE__);
  }
  m_documentMarks.push_back(GetSegmentCount());
  // The source is not at hand: the range is held to whole codes and to the
  // positions a document index can be asked about (the read gives blanks
  // where the source proves shorter).
  const uint32_t from = start & ~uint32_t{1};
  if (from >= kCompositeLargestEnd) return;
  // Start 7 and length 9 become 6 and 8. The check above keeps the subtraction from wrapping.
  const uint32_t even = std::min(length, kCompositeLargestEnd - from) & ~uint32_t{1};
  if (even == 0) return;
  AddSegment(language, kCompositeNone, documentId, from, even, SCompositeReference{}, nullptr,
             fenk::CFENKString());
  TellListener();
}

// Needs at least one segment, so it is called straight after AddSegment.
void CCompositeIndexedDocumentBuilder::TellListener() {
  if (m_listener == nullptr) return;
  const SCompositeSegment& s = m_toc.segments.back();
  m_listener->SegmentStarted(s.documentId, s.compositeStart, s.compositeLength);
}

// Mark links are resolved in a copy and stay open in m_toc, so a later call, after more appends,
// can find marks that were still missing.
void CCompositeIndexedDocumentBuilder::WriteTableOfContents() {
  SCompositeTableOfContents toc = m_toc;
  for (SCompositeMarkLink& link : toc.markLinks) {
    // Links loaded from a stored table already have a position and keep it; their mark numbers do
    // not refer to this builder's marks.
    if (link.targetPosition != kCompositeNone) continue;
    link.targetPosition = 0;
    if (link.targetMark < m_documentMarks.size()) {
      const uint32_t segment = m_documentMarks[link.targetMark];
      // The mark of an empty range with nothing after it equals the segment count, and its link
      // keeps position 0.
      if (segment < toc.segments.size()) link.targetPosition = toc.segments[segment].compositeStart;
    }
  }
  const std::string bytes = WriteCompositeTableOfContents(toc);
  sgutil::TMemStream<char> area;
  area.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  m_stream->ReplaceArea(area, 0, static_cast<uint32_t>(bytes.size()), kCompositeTocArea);
}

}  // namespace ureappframework
