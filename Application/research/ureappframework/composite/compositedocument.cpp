/*
 * Joins a table of segments into one continuous text, where each segment takes its text either
 * from the composite's own stream or from a range of another document. The constructor checks the
 * table first, and later code relies on that check to find a segment by position, shift the
 * position into its source and shift the answer back. Positions and lengths count bytes, two for
 * each code. Paragraph starts are gathered once at construction, so paragraph queries open no
 * source. Reads change shared state: the one open source document and the one cached page.
 */
#include "ureappframework/composite/compositedocument.h"

#include <algorithm>
#include <cstring>

#include "appframework/dialogs/progressmonitor.h"
#include "ure/config/iresearchconfiguration.h"

namespace ureappframework {

namespace {

constexpr uint32_t kCompositeCachePage = 4096;
constexpr char16_t kCompositeParagraphEnd = 0xFB68;

[[noreturn]] void ThrowDamagedSegments(const char* what) {
  throw CCompositeIndexedDocumentInvalidException(
      u"Invalid format. Segment table is damaged: " +
          std::u16string(what, what + std::strlen(what)),
      SG_SOURCE_FILE, __LINE__);
}

}  // namespace

CCompositeDocument::CCompositeDocument(
    const sgutil::TMngPointer<CCompositeDocumentStream>& stream,
    const std::vector<SCompositeSegment>& segments,
    const std::vector<SCompositeReference>& segmentReferences,
    const sgutil::TMngPointer<ure::IResearchConfiguration>& configuration,
    appframework::IProgressMonitor* monitor, uint32_t collectionId)
    : m_stream(stream),
      m_segments(segments),
      m_references(segmentReferences),
      m_resolver(configuration, collectionId),
      m_cache(kCompositeCachePage) {
  // Gives every segment index a matching reference, since LoadSource indexes both vectors alike;
  // missing entries become default ones.
  m_references.resize(m_segments.size());
  // Has to run before BuildParagraphs, which needs a valid table and the m_textLength set here.
  CheckSegments();
  m_streamDocument = std::make_unique<fenk::CDocument>(m_stream.Get());
  try {
    m_properties = fenk::CDocumentProperties(*m_streamDocument->GetProperties());
  } catch (const sgutil::CException&) {
    // A result stream without an edit history still has its language.
    m_properties = fenk::CDocumentProperties(u"", u"", u"", u"", u"", u"", u"", u"", false,
                                             m_stream->GetLanguage(), fenk::CModificationInfo());
  }
  BuildParagraphs(monitor);
}

CCompositeDocument::~CCompositeDocument() = default;

// Requires the segments to cover the composite from 0 without a gap, throws at the first bad one
// and sets m_textLength to the last end, or 0 for an empty table.
void CCompositeDocument::CheckSegments() {
  const uint32_t streamLength = m_stream->GetLength();
  // The stream's last two bytes don't count as segment text: a stream of 102 bytes offers 100.
  const uint32_t streamText = streamLength >= 2 ? streamLength - 2 : 0;
  uint32_t expected = 0;
  for (const SCompositeSegment& s : m_segments) {
    if (s.compositeStart != expected) ThrowDamagedSegments("gap or overlap");
    if (s.compositeLength == 0 || s.compositeLength % 2 != 0) ThrowDamagedSegments("length");
    // Written as a subtraction because the sum could wrap. The start is 0 or a previous end that
    // passed this check, so the difference can't go below zero.
    if (s.compositeLength > kCompositeLargestEnd - s.compositeStart)
      ThrowDamagedSegments("too long");
    // The length is tested first, which keeps the subtraction after it from wrapping.
    const bool sourceFits = s.sourceLength <= kCompositeLargestEnd &&
                            s.sourceStart <= kCompositeLargestEnd - s.sourceLength;
    if (s.IsExternal()) {
      if (!s.HasDocument() || s.sourceLength != s.compositeLength) {
        ThrowDamagedSegments("external range");
      }
      if (!sourceFits) ThrowDamagedSegments("source range");
    } else {
      // With 100 bytes of text, a start of 60 allows a length of 40, while 42 throws.
      if (s.streamStart > streamText || s.compositeLength > streamText - s.streamStart) {
        ThrowDamagedSegments("text beyond the stream");
      }
      // Text held in the stream may also name a source range, which may be shorter than the text
      // but not longer.
      if (s.HasDocument() && (s.sourceLength > s.compositeLength || !sourceFits)) {
        ThrowDamagedSegments("source range");
      }
    }
    expected = s.CompositeEnd();
  }
  m_textLength = expected;
}

// Steps back from the first segment that starts after the position. With starts 0, 40 and 100,
// position 40 gives the second segment. At or past the end of the text it returns false and leaves
// segment unchanged.
bool CCompositeDocument::FindSegment(uint32_t position, uint32_t& segment) const {
  auto it =
      std::upper_bound(m_segments.begin(), m_segments.end(), position,
                       [](uint32_t p, const SCompositeSegment& s) { return p < s.compositeStart; });
  if (it == m_segments.begin()) return false;
  --it;
  if (position >= it->CompositeEnd()) return false;
  segment = static_cast<uint32_t>(it - m_segments.begin());
  return true;
}

// Fills m_paragraphs in ascending order, starting with 0 even when the text is empty. Cancelling
// clears m_complete and keeps the starts found so far.
void CCompositeDocument::BuildParagraphs(appframework::IProgressMonitor* monitor) {
  uint32_t x = 0;
  do {
    m_paragraphs.push_back(x);
    const uint32_t y = NextParagraphStart(x);
    if (monitor != nullptr) {
      monitor->Worked(1);
      if (monitor->IsCanceled()) m_complete = false;
    }
    // Every step moves forward, whatever the sources answer.
    if (y <= x) break;
    x = y;
  } while (x < m_textLength && m_complete);
}

// Returns the position just after the paragraph that holds x. A paragraph may run over several
// segments, so a segment without a paragraph end passes the search on to the next one.
uint32_t CCompositeDocument::NextParagraphStart(uint32_t x) {
  uint32_t i = 0;
  while (FindSegment(x, i)) {
    const SCompositeSegment& s = m_segments[i];
    if (s.IsExternal()) {
      const uint32_t source = s.sourceStart + (x - s.compositeStart);
      const uint32_t end = LoadSource(i).GetParagraphEnd(source);
      // For a segment at 100 with source 500 and length 60, a source end of 540 gives 140. An end
      // of 580 lies outside the range, so the paragraph goes on in the next segment.
      if (end > source && end <= s.sourceStart + s.sourceLength) {
        return s.compositeStart + (end - s.sourceStart);
      }
      // An answer that does not move on (damaged text) ends the paragraph
      // with the segment, so that the walk always goes forward.
      if (end <= source) return s.CompositeEnd();
    } else {
      uint32_t at = s.streamStart + (x - s.compositeStart);
      const uint32_t stop = s.streamStart + s.compositeLength;
      char16_t codes[1024];
      while (at + 1 < stop) {
        const uint32_t want = std::min<uint32_t>((stop - at) / 2, 1024);
        m_stream->Seek(static_cast<int32_t>(at), sgutil::kSeekFromBegin);
        const uint32_t got = m_stream->Read(codes, want * 2) / 2;
        // An empty read leaves this segment, as the loop would otherwise never advance.
        if (got == 0) break;
        for (uint32_t k = 0; k < got; ++k) {
          if (codes[k] == kCompositeParagraphEnd) {
            // The end code belongs to its paragraph, hence k + 1.
            return s.compositeStart + (at + (k + 1) * 2 - s.streamStart);
          }
        }
        at += got * 2;
      }
    }
    if (i + 1 == m_segments.size()) return s.CompositeEnd();
    x = m_segments[i + 1].compositeStart;
  }
  return m_textLength;
}

// Keeps one source open and reuses it while language, document and reference match. Don't hold the
// returned reference across a call for another segment.
fenk::IDocument& CCompositeDocument::LoadSource(uint32_t segment) {
  if (m_source != nullptr && m_sourceSegment < m_segments.size()) {
    const SCompositeSegment& open = m_segments[m_sourceSegment];
    const SCompositeSegment& wanted = m_segments[segment];
    if (open.language == wanted.language && open.documentId == wanted.documentId &&
        m_references[m_sourceSegment] == m_references[segment]) {
      return *m_source;
    }
  }
  m_source.Release();
  // Cleared before opening, so a throwing resolver leaves no index that claims an open source.
  m_sourceSegment = kCompositeNone;
  m_source = m_resolver.OpenDocument(m_segments[segment], m_references[segment]);
  m_sourceSegment = segment;
  return *m_source;
}

// Pairs a document with the offset of the segment's text in it, so callers use the same position
// arithmetic for both kinds of segment.
CCompositeDocument::SSegmentText CCompositeDocument::TextOf(uint32_t segment) {
  const SCompositeSegment& s = m_segments[segment];
  if (s.IsExternal()) return {&LoadSource(segment), s.sourceStart};
  return {m_streamDocument.get(), s.streamStart};
}

void CCompositeDocument::SetProperties(const fenk::IDocumentProperties&) {
  SG_THROW(sgutil::CNotSupportedException, u"SetDocumentProperties ");
}

uint32_t CCompositeDocument::ReadText(char16_t* buffer, uint32_t count, uint32_t position) {
  // Doubled in 64 bits, because a count of 0x80000000 would wrap to 0 in 32 bits; the cap is even,
  // so it ends on a whole code.
  const uint64_t bytes = std::min<uint64_t>(uint64_t{count} * 2, 0xFFFFFFFE);
  return ReadBytes(buffer, static_cast<uint32_t>(bytes), position) / 2;
}

uint32_t CCompositeDocument::ReadBytes(void* buffer, uint32_t count, uint32_t position) {
  if (position >= m_textLength || count == 0) return 0;
  count = std::min(count, m_textLength - position);
  char* out = static_cast<char*>(buffer);
  const bool inWindow = m_cacheStart != kCompositeNone && position >= m_cacheStart &&
                        position - m_cacheStart < m_cacheLength;
  if (!inWindow) {
    // Marks the page invalid while it is refilled, so that an exception from ReadDirect can't
    // leave a half-filled page in use.
    m_cacheStart = kCompositeNone;
    // Pages start at multiples of 4096: position 5000 loads from 4096, and a text of 6000 bytes
    // fills only 1904.
    const uint32_t start = position - position % kCompositeCachePage;
    m_cacheLength =
        ReadDirect(m_cache.data(), std::min(kCompositeCachePage, m_textLength - start), start);
    m_cacheStart = start;
  }
  const uint32_t offset = position - m_cacheStart;
  // A request that runs past the page bypasses it: at position 8000 only 192 bytes are left, so
  // 500 bytes are read directly.
  if (count > m_cacheLength - offset) return ReadDirect(out, count, position);
  std::memcpy(out, m_cache.data() + offset, count);
  return count;
}

// Copies across segment borders. Since the table has no gaps, each share after the first begins at
// the start of its segment.
uint32_t CCompositeDocument::ReadDirect(char* buffer, uint32_t count, uint32_t position) {
  uint32_t done = 0;
  uint32_t i = 0;
  if (!FindSegment(position, i)) return 0;
  while (done < count && i < m_segments.size()) {
    const SCompositeSegment& s = m_segments[i];
    const uint32_t x = position + done;
    const uint32_t share = std::min(count - done, s.CompositeEnd() - x);
    char* target = buffer + done;
    if (s.IsExternal()) {
      const uint32_t source = s.sourceStart + (x - s.compositeStart);
      const uint32_t got = std::min(LoadSource(i).ReadBytes(target, share, source), share);
      // A source shorter than its range reads as blanks, so that the text
      // after it stays at its recorded place.
      for (uint32_t k = got; k < share; ++k) {
        // The filler byte follows the parity of the source offset, so a code cut in half still
        // gets its matching second byte.
        target[k] = static_cast<char>((source + k) % 2 == 0 ? 0x61 : 0xFB);
      }
    } else {
      m_stream->Seek(static_cast<int32_t>(s.streamStart + (x - s.compositeStart)),
                     sgutil::kSeekFromBegin);
      const uint32_t got = m_stream->Read(target, share);
      // A short stream read is filled with zeros, and done still advances by the full share.
      std::memset(target + got, 0, share - std::min(got, share));
    }
    done += share;
    ++i;
  }
  return done;
}

bool CCompositeDocument::GetPreviousCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                                              char16_t& lastCode) {
  uint32_t i = 0;
  // Looks up position - 1, so at a border the segment before it answers.
  if (position == 0 || !FindSegment(position - 1, i)) return false;
  const SCompositeSegment& s = m_segments[i];
  const SSegmentText text = TextOf(i);
  uint32_t from = 0;
  uint32_t to = 0;
  if (!text.document->GetPreviousCharacter(text.base + (position - s.compositeStart), from, to,
                                           lastCode)) {
    return false;
  }
  // A character that starts before the range is cut to the segment's start; without the maximum
  // the subtraction would wrap.
  start = s.compositeStart + (std::max(from, text.base) - text.base);
  end = s.compositeStart + (std::max(to, text.base) - text.base);
  return true;
}

bool CCompositeDocument::GetNextCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                                          char16_t& lastCode) {
  uint32_t i = 0;
  if (!FindSegment(position, i)) return false;
  const SCompositeSegment& s = m_segments[i];
  const SSegmentText text = TextOf(i);
  uint32_t from = 0;
  uint32_t to = 0;
  if (!text.document->GetNextCharacter(text.base + (position - s.compositeStart), from, to,
                                       lastCode)) {
    return false;
  }
  start = s.compositeStart + (std::max(from, text.base) - text.base);
  end = s.compositeStart + (std::max(to, text.base) - text.base);
  return true;
}

int CCompositeDocument::GetParagraphStyle(uint32_t position) {
  uint32_t i = 0;
  if (!FindSegment(position, i)) return static_cast<int>(position);
  const SSegmentText text = TextOf(i);
  return text.document->GetParagraphStyle(text.base + (position - m_segments[i].compositeStart));
}

uint32_t CCompositeDocument::GetBlockStart(uint32_t) {
  SG_THROW(sgutil::CNotSupportedException, u"GetStartOfSection ");
}

uint32_t CCompositeDocument::GetBlockEnd(uint32_t) {
  SG_THROW(sgutil::CNotSupportedException, u"GetEndOfSection ");
}

// With starts 0, 80 and 200, both 80 and 199 give 80.
uint32_t CCompositeDocument::GetParagraphStart(uint32_t position) {
  auto it = std::upper_bound(m_paragraphs.begin(), m_paragraphs.end(), position);
  return it == m_paragraphs.begin() ? 0 : *(it - 1);
}

// The end is the next recorded start; after the last one it is the end of the text, also when the
// walk was cancelled.
uint32_t CCompositeDocument::GetParagraphEnd(uint32_t position) {
  auto it = std::upper_bound(m_paragraphs.begin(), m_paragraphs.end(), position);
  return it == m_paragraphs.end() ? m_textLength : *it;
}

// A sentence that begins before the source range is taken to start with the segment. A position
// outside the text comes back unchanged.
uint32_t CCompositeDocument::GetSentenceStart(uint32_t position) {
  uint32_t i = 0;
  if (!FindSegment(position, i)) return position;
  const SCompositeSegment& s = m_segments[i];
  const SSegmentText text = TextOf(i);
  const uint32_t found = text.document->GetSentenceStart(text.base + (position - s.compositeStart));
  return s.compositeStart + (std::max(found, text.base) - text.base);
}

uint32_t CCompositeDocument::GetSentenceEnd(uint32_t position) {
  uint32_t i = 0;
  if (!FindSegment(position, i)) return position;
  const SCompositeSegment& s = m_segments[i];
  const SSegmentText text = TextOf(i);
  const uint32_t found = text.document->GetSentenceEnd(text.base + (position - s.compositeStart));
  const uint32_t translated = s.compositeStart + (std::max(found, text.base) - text.base);
  // Keeps the sentence within its segment: for a segment at 100 with length 60, a translated end
  // of 180 becomes 160.
  return std::min(translated, s.CompositeEnd());
}

uint32_t CCompositeDocument::GetPageStart(uint32_t) {
  SG_THROW(sgutil::CNotSupportedException, u"GetStartOfPage ");
}

uint32_t CCompositeDocument::GetPageEnd(uint32_t) {
  SG_THROW(sgutil::CNotSupportedException, u"GetEndOfPage ");
}

}  // namespace ureappframework
