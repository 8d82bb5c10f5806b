/*
 * Converts the table of contents to and from a flat byte string. The string is a row of chunks,
 * each with a tag byte, a 4-byte payload length and then records of one fixed size, all numbers
 * little-endian. The writer puts out six chunks in a fixed order, while the reader searches for
 * each by its tag and so depends neither on the order nor on knowing every tag. Field order and
 * record sizes are written out on both sides and have to be changed together.
 */
#include "ureappframework/composite/compositetoc.h"

namespace ureappframework {

namespace {

// Collects the output byte by byte with the low byte first, so the result does not depend on the
// machine's byte order: U16 of 0x1234 gives 34 then 12.
class CTocWriter {
 public:
  void U8(uint8_t value) { m_bytes.push_back(static_cast<char>(value)); }
  void U16(uint16_t value) {
    U8(static_cast<uint8_t>(value));
    U8(static_cast<uint8_t>(value >> 8));
  }
  void U32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) U8(static_cast<uint8_t>(value >> shift));
  }
  // The length is computed from recordSize before any record is written, so writeOne must put out
  // exactly that many bytes or the reader loses the start of the next chunk. Two segments of 26
  // bytes give a length of 52 and a chunk of 57 bytes with its header. An empty list still gets a
  // header, with length 0.
  template <class Record, class WriteOne>
  void Chunk(uint8_t tag, uint32_t recordSize, const std::vector<Record>& records,
             WriteOne writeOne) {
    U8(tag);
    U32(static_cast<uint32_t>(records.size() * recordSize));
    for (const Record& record : records) writeOne(*this, record);
  }
  // Moves the bytes out, so this is the last call on a writer.
  std::string Take() { return std::move(m_bytes); }

 private:
  std::string m_bytes;
};

// A bounded cursor over one chunk's payload; the caller reads whole
// records only, so no read runs past it.
class CTocCursor {
 public:
  explicit CTocCursor(std::string_view bytes) : m_bytes(bytes) {}
  uint8_t U8() { return static_cast<uint8_t>(m_bytes[m_position++]); }
  uint16_t U16() {
    // The low byte is read in a statement of its own, because C++ does not fix which operand of
    // the | would be evaluated first.
    const uint16_t low = U8();
    return static_cast<uint16_t>(low | (U8() << 8));
  }
  uint32_t U32() {
    uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) value |= uint32_t{U8()} << shift;
    return value;
  }

 private:
  std::string_view m_bytes;
  std::size_t m_position = 0;
};

// The payload of the first chunk with the tag; a chunk header or payload
// cut short by the end of the bytes ends the search.
std::optional<std::string_view> FindTocChunk(std::string_view bytes, uint8_t tag) {
  std::size_t position = 0;
  // A header takes 5 bytes. position never passes the end, so the subtraction cannot wrap, and a
  // shorter rest ends the search.
  while (bytes.size() - position >= 5) {
    const uint8_t found = static_cast<uint8_t>(bytes[position]);
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) {
      // The cast to an unsigned byte comes first; a plain char of 0x80 or more could otherwise be
      // sign-extended and fill the higher bits.
      length |= uint32_t{static_cast<uint8_t>(bytes[position + 1 + i])} << (8 * i);
    }
    position += 5;
    // Compared with what is left instead of adding length to position, so a huge length cannot
    // overflow the test.
    if (length > bytes.size() - position) return std::nullopt;
    // The view points into the caller's bytes and is valid only as long as they are. A chunk of
    // length 0 gives an empty view, which differs from nullopt for a chunk that is absent.
    if (found == tag) return bytes.substr(position, length);
    position += length;
  }
  return std::nullopt;
}

// Reads the whole records of one chunk, and an absent chunk gives an empty list. recordSize must
// cover all that readOne takes, because the cursor does not check its bounds.
template <class Record, class ReadOne>
std::vector<Record> ReadTocChunk(std::string_view bytes, uint8_t tag, std::size_t recordSize,
                                 ReadOne readOne) {
  std::vector<Record> records;
  const std::optional<std::string_view> payload = FindTocChunk(bytes, tag);
  if (!payload) return records;
  // An incomplete record at the end is dropped: 60 bytes of 26-byte records give 2 records and
  // leave 8 bytes unread. The count comes from bytes really present, so the reserve stays in
  // proportion to the input.
  const std::size_t count = payload->size() / recordSize;
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Each record gets its own cursor at a multiple of recordSize, so reading one record cannot
    // shift the next.
    CTocCursor cursor(payload->substr(i * recordSize, recordSize));
    records.push_back(readOne(cursor));
  }
  return records;
}

}  // namespace

// Writes all six chunks even when their lists are empty. The segment chunk in particular has to be
// there, since ReadCompositeTableOfContents refuses bytes without it.
std::string WriteCompositeTableOfContents(const SCompositeTableOfContents& toc) {
  CTocWriter w;
  // 26 bytes are one 16-bit and six 32-bit fields.
  w.Chunk(kCompositeSegmentChunk, 26, toc.segments, [](CTocWriter& o, const SCompositeSegment& s) {
    o.U16(s.language);
    o.U32(s.documentId);
    o.U32(s.sourceStart);
    o.U32(s.compositeStart);
    o.U32(s.streamStart);
    o.U32(s.sourceLength);
    o.U32(s.compositeLength);
  });
  // 22 bytes are five 16-bit fields for book, chapters and verses and three 32-bit ones.
  w.Chunk(kCompositeBibleCitationChunk, 22, toc.bibleCitations,
          [](CTocWriter& o, const SCompositeBibleCitation& c) {
            o.U16(c.book);
            o.U16(c.firstChapter);
            o.U16(c.firstVerse);
            o.U16(c.lastChapter);
            o.U16(c.lastVerse);
            o.U32(c.compositeStart);
            o.U32(c.compositeLength);
            o.U32(c.segment);
          });
  w.Chunk(kCompositeDocumentLinkChunk, 24, toc.documentLinks,
          [](CTocWriter& o, const SCompositeDocumentLink& l) {
            o.U32(l.documentId);
            o.U32(l.targetStart);
            o.U32(l.targetEnd);
            o.U32(l.compositeStart);
            o.U32(l.compositeLength);
            o.U32(l.segment);
          });
  // This record has no segment index, unlike the other link records, which makes it 16 bytes. The
  // target position is written as it stands, so open links must be resolved beforehand.
  w.Chunk(kCompositeMarkLinkChunk, 16, toc.markLinks,
          [](CTocWriter& o, const SCompositeMarkLink& l) {
            o.U32(l.compositeStart);
            o.U32(l.compositeLength);
            o.U32(l.targetPosition);
            o.U32(l.targetMark);
          });
  w.Chunk(kCompositeReferenceLinkChunk, 32, toc.referenceLinks,
          [](CTocWriter& o, const SCompositeReferenceLink& l) {
            o.U32(l.reference.publication);
            o.U32(l.reference.document);
            o.U32(l.reference.collection);
            o.U32(l.targetStart);
            o.U32(l.targetEnd);
            o.U32(l.compositeStart);
            o.U32(l.compositeLength);
            o.U32(l.segment);
          });
  // One record per segment in the same order; the records carry no index, so their place in the
  // list is the only tie to their segment.
  w.Chunk(kCompositeSegmentReferenceChunk, 12, toc.segmentReferences,
          [](CTocWriter& o, const SCompositeReference& r) {
            o.U32(r.publication);
            o.U32(r.document);
            o.U32(r.collection);
          });
  // The reader is not disturbed by one zero byte at the end, which is too short for a chunk
  // header.
  std::string bytes = w.Take();
  // Areas hold whole 16-bit units.
  if (bytes.size() % 2 != 0) bytes.push_back('\0');
  return bytes;
}

// Each list is read by its own search from the start of the bytes, so chunks may come in any order
// and unknown tags are stepped over by their length.
std::optional<SCompositeTableOfContents> ReadCompositeTableOfContents(std::string_view bytes) {
  // Only the segment chunk is required. A chunk of length 0 passes and gives a table without
  // segments, while the other five may be absent and then give empty lists.
  if (!FindTocChunk(bytes, kCompositeSegmentChunk)) return std::nullopt;
  SCompositeTableOfContents toc;
  toc.segments =
      ReadTocChunk<SCompositeSegment>(bytes, kCompositeSegmentChunk, 26, [](CTocCursor& c) {
        SCompositeSegment s;
        s.language = c.U16();
        s.documentId = c.U32();
        s.sourceStart = c.U32();
        s.compositeStart = c.U32();
        s.streamStart = c.U32();
        s.sourceLength = c.U32();
        s.compositeLength = c.U32();
        return s;
      });
  toc.bibleCitations = ReadTocChunk<SCompositeBibleCitation>(bytes, kCompositeBibleCitationChunk,
                                                             22, [](CTocCursor& c) {
                                                               SCompositeBibleCitation r;
                                                               r.book = c.U16();
                                                               r.firstChapter = c.U16();
                                                               r.firstVerse = c.U16();
                                                               r.lastChapter = c.U16();
                                                               r.lastVerse = c.U16();
                                                               r.compositeStart = c.U32();
                                                               r.compositeLength = c.U32();
                                                               r.segment = c.U32();
                                                               return r;
                                                             });
  toc.documentLinks = ReadTocChunk<SCompositeDocumentLink>(bytes, kCompositeDocumentLinkChunk, 24,
                                                           [](CTocCursor& c) {
                                                             SCompositeDocumentLink r;
                                                             r.documentId = c.U32();
                                                             r.targetStart = c.U32();
                                                             r.targetEnd = c.U32();
                                                             r.compositeStart = c.U32();
                                                             r.compositeLength = c.U32();
                                                             r.segment = c.U32();
                                                             return r;
                                                           });
  toc.markLinks =
      ReadTocChunk<SCompositeMarkLink>(bytes, kCompositeMarkLinkChunk, 16, [](CTocCursor& c) {
        SCompositeMarkLink r;
        r.compositeStart = c.U32();
        r.compositeLength = c.U32();
        r.targetPosition = c.U32();
        r.targetMark = c.U32();
        return r;
      });
  toc.referenceLinks = ReadTocChunk<SCompositeReferenceLink>(bytes, kCompositeReferenceLinkChunk,
                                                             32, [](CTocCursor& c) {
                                                               SCompositeReferenceLink r;
                                                               r.reference.publication = c.U32();
                                                               r.reference.document = c.U32();
                                                               r.reference.collection = c.U32();
                                                               r.targetStart = c.U32();
                                                               r.targetEnd = c.U32();
                                                               r.compositeStart = c.U32();
                                                               r.compositeLength = c.U32();
                                                               r.segment = c.U32();
                                                               return r;
                                                             });
  // The list may come out shorter than the segments, for instance when the chunk is absent; the
  // builder evens this out when it loads a table.
  toc.segmentReferences = ReadTocChunk<SCompositeReference>(bytes, kCompositeSegmentReferenceChunk,
                                                            12, [](CTocCursor& c) {
                                                              SCompositeReference r;
                                                              r.publication = c.U32();
                                                              r.document = c.U32();
                                                              r.collection = c.U32();
                                                              return r;
                                                            });
  return toc;
}

}  // namespace ureappframework
