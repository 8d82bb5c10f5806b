/*
 * Serves documents, indexes and scripture text from strings and containers in memory. Positions in
 * a CMemoryDocument are byte offsets into 16-bit codes, so its methods halve them to index the
 * string and double them on the way out. CMemoryCollection turns a language and document id into a
 * number, under which its publication keeps the document and its index. CFakeBibleWalk plays a
 * prepared script to a processor, whose return values and flag bits steer it. TocBytes packs its
 * records into tagged chunks.
 */
#include "compositefixtures.h"

#include <algorithm>
#include <cstring>

namespace compositefixtures {

namespace {
// This code belongs to the paragraph it closes; the next paragraph starts right after it.
constexpr char16_t kFixtureParagraphEnd = 0xFB68;

// Lowest byte first: 0x01020304 is written as 04 03 02 01.
void PutU32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}
void PutU16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value));
  out.push_back(static_cast<char>(value >> 8));
}
// The length counts the payload alone, not the five bytes of tag and length before it.
void PutChunk(std::string& out, uint8_t tag, const std::string& payload) {
  out.push_back(static_cast<char>(tag));
  PutU32(out, static_cast<uint32_t>(payload.size()));
  out += payload;
}
}  // namespace

CMemoryDocument::CMemoryDocument(std::u16string codes, int defaultStyle, uint16_t language)
    : m_codes(std::move(codes)), m_defaultStyle(defaultStyle) {
  m_properties = fenk::CDocumentProperties(u"", u"", u"", u"", u"", u"", u"", u"", false, language,
                                           fenk::CModificationInfo());
}

// The position is in bytes, but the count and the result are in codes.
uint32_t CMemoryDocument::ReadText(char16_t* buffer, uint32_t count, uint32_t position) {
  return ReadBytes(buffer, count * 2, position) / 2;
}

uint32_t CMemoryDocument::ReadBytes(void* buffer, uint32_t count, uint32_t position) {
  const uint64_t length = uint64_t{m_codes.size()} * 2;
  // Must come before the subtraction below, which would wrap around for a position beyond the end.
  if (position >= length) return 0;
  const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count, length - position));
  std::memcpy(buffer, reinterpret_cast<const char*>(m_codes.data()) + position, n);
  // Adds up the bytes handed out, not those asked for.
  m_bytesRead += n;
  return n;
}

bool CMemoryDocument::GetPreviousCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                                           char16_t& lastCode) {
  // The end of the text is a valid position here: with three codes, position 6 gives the code at 4
  // to 6, while position 8 is refused.
  if (position < 2 || position / 2 > m_codes.size()) return false;
  start = position - 2;
  end = position;
  lastCode = m_codes[position / 2 - 1];
  return true;
}

bool CMemoryDocument::GetNextCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                                       char16_t& lastCode) {
  // Unlike in GetPreviousCharacter, the end of the text is refused: with three codes, 4 is the
  // last position that has a character.
  if (position / 2 >= m_codes.size()) return false;
  start = position;
  end = position + 2;
  lastCode = m_codes[position / 2];
  return true;
}

int CMemoryDocument::GetParagraphStyle(uint32_t position) {
  const uint32_t start = GetParagraphStart(position) / 2;
  // A paragraph's first code can carry its style as the distance from 0xFA80: 0xFA85 gives style
  // 5, and the range allows 0 to 61. Any other first code, or a start at the end of the text,
  // gives the default style.
  if (start < m_codes.size() && m_codes[start] >= 0xFA80 && m_codes[start] <= 0xFABD) {
    return m_codes[start] - 0xFA80;
  }
  return m_defaultStyle;
}

uint32_t CMemoryDocument::GetParagraphStart(uint32_t position) {
  const std::size_t code = std::min<std::size_t>(position / 2, m_codes.size());
  // The search begins one code before the position, so a position on a mark still belongs to the
  // paragraph that the mark closes. With a letter, a mark and a letter, position 2 gives start 0
  // and position 4 gives start 4. Code 0 is handled apart because code - 1 would wrap around and
  // search the whole text.
  const std::size_t mark =
      code == 0 ? std::u16string::npos : m_codes.rfind(kFixtureParagraphEnd, code - 1);
  return mark == std::u16string::npos ? 0 : static_cast<uint32_t>(mark + 1) * 2;
}

uint32_t CMemoryDocument::GetParagraphEnd(uint32_t position) {
  // Makes the end equal the position, so a caller that steps from paragraph end to paragraph end
  // gets no further.
  if (m_stuck) return position;
  const std::size_t mark = m_codes.find(kFixtureParagraphEnd, position / 2);
  // The end lies behind the mark: a mark at code 1 gives 4. A last paragraph without a mark ends
  // with the text.
  return static_cast<uint32_t>(mark == std::u16string::npos ? m_codes.size() : mark + 1) * 2;
}

bool CMemoryIndex::GetDocumentID(int32_t& value) {
  // An id of -1 stands for none, and value is then left as it was.
  if (m_data.documentId == -1) return false;
  value = m_data.documentId;
  return true;
}

void CMemoryIndex::GetParagraphNumberRange(int32_t& first, int32_t& last, bool& numbered) {
  first = 0;
  last = 0;
  for (const auto& [start, length, number] : m_data.paragraphs) {
    // A first of 0 means that no number has been taken yet, so numbers 7, 5 and 9 give 5 to 9, and
    // no paragraphs give 0 to 0.
    if (first == 0 || number < first) first = number;
    last = std::max(last, number);
  }
  numbered = m_data.paragraphNumberFlag;
}

bool CMemoryIndex::FindChapterByNumber(int32_t number, CChapterInfo& chapter) {
  const auto found = m_data.chapterLeads.find(number);
  if (found == m_data.chapterLeads.end()) return false;
  // Only the number and the lead text are known; the lead text opens the
  // chapter.
  chapter = CChapterInfo(0, number, 0, 0, 0, found->second, 0, found->second, 0, 0);
  return true;
}

bool CMemoryIndex::FindParagraph(CTextRange& paragraph, int32_t position) {
  for (uint32_t i = 0; i < m_data.paragraphs.size(); ++i) {
    const auto& [start, length, number] = m_data.paragraphs[i];
    // The end is exclusive, so of two adjoining paragraphs only the second holds the position
    // between them, and an empty one holds none.
    if (position >= start && position < start + length) {
      paragraph = CTextRange(static_cast<int32_t>(i), start, length, number);
      return true;
    }
  }
  return false;
}

bool CMemoryIndex::FindPage(int32_t position, CTextRange& page, bool) {
  for (uint32_t i = 0; i < m_data.pages.size(); ++i) {
    const auto& [number, start, length] = m_data.pages[i];
    if (position >= start && position < start + length) {
      // Filled in the order index, number, start, length, as in GetPage; FindParagraph puts the
      // number last.
      page = CTextRange(static_cast<int32_t>(i), number, start, length);
      return true;
    }
  }
  return false;
}

void CMemoryIndex::GetPageIndexes(int32_t start, int32_t end, std::vector<uint32_t>& pages) {
  for (uint32_t i = 0; i < m_data.pages.size(); ++i) {
    const auto& [number, s, length] = m_data.pages[i];
    // Takes pages that overlap the range; one that only touches it is left out, as 10 to 20 is for
    // a range from 20 to 30. The indexes are appended to what pages already holds.
    if (s < end && s + length > start) pages.push_back(i);
  }
}

ure::IDocumentIndex::CTextRange CMemoryIndex::GetPage(uint32_t index) {
  const auto& [number, s, length] = m_data.pages.at(index);
  return CTextRange(static_cast<int32_t>(index), number, s, length);
}

void CMemoryIndex::GetFootnotesAnchoredIn(int32_t start, int32_t end,
                                          std::vector<CElementInfo>& notes) {
  for (uint32_t i = 0; i < m_data.footnotes.size(); ++i) {
    const auto& [anchor, textStart, textLength] = m_data.footnotes[i];
    // The anchor alone decides; where the note's own text lies plays no part.
    if (anchor >= start && anchor < end) {
      notes.emplace_back(static_cast<int32_t>(i), 0, 0, anchor, 2, textStart, textLength, 1, 1);
    }
  }
}

void CMemoryIndex::GetBibleCitationGroup(uint32_t group, uint8_t& flag, int32_t& start,
                                         int32_t& length) {
  const auto& [s, l, citation] = m_data.bibleGroups.at(group);
  flag = 0;
  start = s;
  length = l;
}

bool CMemoryIndex::FindBibleCitationGroup(int32_t position, uint32_t& group) {
  for (uint32_t g = 0; g < m_data.bibleGroups.size(); ++g) {
    const auto& [s, l, citation] = m_data.bibleGroups[g];
    // Finds the first group that ends after the position, even if it starts later: with groups 10
    // to 15 and 20 to 25, position 17 gives group 1. The groups must be in text order for this to
    // be the nearest one.
    if (s + l > position) {
      group = g;
      return true;
    }
  }
  return false;
}

bool CMemoryIndex::FindBibleCitationRange(int32_t position, uint8_t& flag, int32_t& start,
                                          int32_t& length) {
  for (const auto& [s, l, citation] : m_data.bibleGroups) {
    // The end counts as inside here, so position 15 hits a group from 10 to 15; where two groups
    // touch, the earlier one wins.
    if (position >= s && position <= s + l) {
      flag = 0;
      start = s;
      length = l;
      return true;
    }
  }
  return false;
}

void CMemoryIndex::GetBibleCitations(int32_t start, int32_t end,
                                     std::vector<ure::CDocumentIndexBibleCitation>& citations) {
  for (const auto& [s, l, c] : m_data.bibleGroups) {
    if (s < end && s + l > start) {
      citations.emplace_back(c.GetBook(), c.GetStartChapter(), c.GetStartVerse(), c.GetEndChapter(),
                             c.GetEndVerse(), 0, s, l);
    }
  }
}

sgutil::TMngPointer<fenk::IDocument> CMemoryPublication::GetDocument(uint32_t document) {
  auto it = documents.find(document);
  // An unknown number gives a null pointer, whereas GetDocumentIndex throws from at().
  return it == documents.end() ? sgutil::TMngPointer<fenk::IDocument>() : it->second;
}

sgutil::TMngPointer<ure::IDocumentIndex> CMemoryPublication::GetDocumentIndex(uint32_t document) {
  return indexes.at(document);
}

CMemoryCollection::CMemoryCollection() : m_publication(new CMemoryPublication) {}

void CMemoryCollection::Add(uint16_t language, uint32_t documentId, uint32_t number,
                            const sgutil::TMngPointer<fenk::IDocument>& document,
                            const sgutil::TMngPointer<ure::IDocumentIndex>& index) {
  m_numbers[{language, documentId}] = number;
  m_publication->documents[number] = document;
  // Without an index no entry is made, so GetDocumentIndex throws for this number unless an
  // earlier Add gave it one.
  if (index != nullptr) m_publication->indexes[number] = index;
}

bool CMemoryCollection::FindDocument(uint16_t language, uint32_t documentId,
                                     ure::CDocumentReference& reference) {
  // Counted before the search, so failed look-ups count as well.
  ++lookups;
  auto it = m_numbers.find({language, documentId});
  if (it == m_numbers.end()) return false;
  reference = ure::CDocumentReference(static_cast<int32_t>(it->second), 0);
  return true;
}

void CMemoryCollection::GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                                       uint32_t entry) {
  if (entry != 0) stubs::Unused();
  publication = m_publication;
}

sgutil::TMngPointer<ure::IPublicationCollection> CFakeResearchConfiguration::GetCollection(
    uint32_t id) {
  return collections.at(id);
}

bool CFakeBibleWalk::FindBookDocument(uint32_t book, uint32_t& document) {
  auto it = std::find(books.begin(), books.end(), book);
  if (it == books.end()) return false;
  // A book's document number is its place in books: with books 40 and 43, book 43 gives 1.
  // GetDocument looks up documents by such a number.
  document = static_cast<uint32_t>(it - books.begin());
  return true;
}

bool CFakeBibleWalk::ProcessScriptureText(const std::vector<fenk::CBibleCitation>& citations,
                                          IScriptureTextProcessor& processor) {
  // The citations asked for go no further than Begin; what is walked is script, whatever was
  // asked.
  processor.Begin(citations);
  bool going = true;
  for (const SWalkCitation& c : script) {
    if (!(going = processor.BeginCitation(c.citation))) break;
    for (std::size_t v = 0; going && v < c.verses.size(); ++v) {
      const auto& pieces = c.verses[v];
      // Counts each verse the walk enters, even one without pieces.
      ++versesHandedOn;
      for (std::size_t p = 0; going && p < pieces.size(); ++p) {
        const SVersePiece& piece = pieces[p];
        // The value 4 marks the last piece of a citation's last verse: with two verses of two
        // pieces each, only the fourth piece gets it.
        const uint32_t flags = v + 1 == c.verses.size() && p + 1 == pieces.size() ? 4 : 0;
        uint32_t out = 0;
        going = processor.ProcessVerse(c.citation, static_cast<int32_t>(piece.document),
                                       piece.start, piece.length, piece.headingOffset,
                                       piece.headingLength, static_cast<int32_t>(p),
                                       static_cast<int32_t>(pieces.size()), flags, out);
        // Without bit 1 in out the processor gets no text for this piece, and the walk goes on to
        // the next.
        if (!going || (out & 1) == 0) continue;
        int64_t from = piece.start;
        const int64_t headingEnd = int64_t{piece.headingOffset} + piece.headingLength;
        // Bit 2 asks for the text behind the heading, whose offset counts from the piece's start.
        // For a piece at 100 of length 40 with a heading of 10 at offset 0, from becomes 110 and
        // 15 codes are read. A heading that reaches beyond the piece is not skipped.
        if ((out & 2) != 0 && headingEnd <= piece.length) from += headingEnd;
        std::u16string text(static_cast<std::size_t>((piece.start + piece.length - from) / 2),
                            u'\0');
        // ReadText fills the buffer before resize cuts it to the codes really read, so a piece
        // running past the document's end brings no zeros along.
        text.resize(documents.at(piece.document)
                        ->ReadText(text.data(), static_cast<uint32_t>(text.size()),
                                   static_cast<uint32_t>(from)));
        going = processor.ProcessText(c.citation, text.data(), static_cast<int32_t>(text.size()),
                                      static_cast<int32_t>(p), static_cast<int32_t>(pieces.size()));
      }
    }
    // A stop inside a citation leaves out its EndCitation, but End below is still called.
    if (!going) break;
    if (!(going = processor.EndCitation(c.citation))) break;
  }
  processor.End();
  return going;
}

sgutil::TMngPointer<fenk::IDocument> CFakeBibleWalk::GetDocument(uint32_t document) {
  return documents.at(document);
}

sgutil::TMngPointer<ure::IDocumentIndex> CFakeBibleWalk::GetDocumentIndex(uint32_t document) {
  // Only the id and the chapter leads are filled in, and the leads are the same for all documents;
  // paragraphs, pages and citation groups stay empty.
  SIndexData data;
  data.documentId = documentIds.at(document);
  data.chapterLeads = chapterLeads;
  return sgutil::TMngPointer<ure::IDocumentIndex>(new CMemoryIndex(data));
}

bool CFakeLibrary::FindDocument(uint16_t lang, uint32_t documentId,
                                ure::CDocumentReference& reference) {
  if (lang != language ||
      std::find(documentIds.begin(), documentIds.end(), documentId) == documentIds.end()) {
    return false;
  }
  // The id itself serves as the document number, unlike in CMemoryCollection, which maps one to
  // the other.
  reference = ure::CDocumentReference(static_cast<int32_t>(documentId), 0);
  return true;
}

std::string TocBytes(const std::vector<STocSegment>& segments,
                     const std::vector<STocMarkLink>& markLinks,
                     const std::vector<STocReference>& references, const std::string& bibleChunk,
                     const std::string& documentLinkChunk, const std::string& referenceLinkChunk) {
  std::string segmentChunk;
  for (const STocSegment& s : segments) {
    PutU16(segmentChunk, s.language);
    // The order of the fields is the layout of the record: 2 bytes of language and six 4-byte
    // values make 26 bytes per segment.
    for (uint32_t v : {s.documentId, s.sourceStart, s.compositeStart, s.streamStart, s.sourceLength,
                       s.compositeLength}) {
      PutU32(segmentChunk, v);
    }
  }
  std::string markChunk;
  for (const STocMarkLink& m : markLinks) {
    for (uint32_t v : {m.compositeStart, m.compositeLength, m.targetPosition, m.targetMark}) {
      PutU32(markChunk, v);
    }
  }
  std::string referenceChunk;
  for (const STocReference& r : references) {
    for (uint32_t v : {r.publication, r.document, r.collection}) PutU32(referenceChunk, v);
  }
  std::string out;
  // The chunks do not follow the order of their tags, and each is written even when empty, so the
  // shortest result is six headers of five bytes, 30 in all.
  PutChunk(out, 4, segmentChunk);
  PutChunk(out, 1, bibleChunk);
  PutChunk(out, 2, documentLinkChunk);
  PutChunk(out, 3, markChunk);
  PutChunk(out, 5, referenceLinkChunk);
  PutChunk(out, 6, referenceChunk);
  // Pads to an even size: a Bible chunk of 3 bytes alone makes 33, then 34. The added zero is in
  // no chunk's length.
  if (out.size() % 2 != 0) out.push_back('\0');
  return out;
}

}  // namespace compositefixtures
