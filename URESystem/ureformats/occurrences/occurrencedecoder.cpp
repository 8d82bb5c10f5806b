#include "ureformats/occurrences/occurrencedecoder.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <tuple>

#include "sgutil/threads/fixedblockpool.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr const char16_t* kOccurrenceDecoderSource = u"occurrencedecoder";
constexpr uint8_t kOccurrenceDecoderVersion = 1;

// Fields of the four record families.
constexpr uint32_t kHeaderFields = 2;
constexpr uint32_t kPublicationFields = 5;
constexpr uint32_t kDocumentFields = 3;
constexpr uint32_t kOccurrenceFields = 6;

[[noreturn]] void OccurrenceDecoderThrowMalformed(const std::u16string& what) {
  throw COccurrenceDataFormatException(
      u"Occurrence decoder has encountered malformed occurrence data. " + what,
      kOccurrenceDecoderSource, __LINE__);
}

void CheckDescriptor(const CRecordDecoder& descriptor, uint32_t fields, const char16_t* family,
                     bool mayBeEmpty) {
  if (descriptor.GetFieldCount() < fields) {
    OccurrenceDecoderThrowMalformed(std::u16string(u"The descriptor of the ") + family +
                                    u" records has " + Decimal(descriptor.GetFieldCount()) +
                                    u" fields where " + Decimal(fields) + u" are needed.");
  }
  // A record of no bits could be repeated without end; the counts that the
  // decoder bounds by the bits of their area assume at least one bit each.
  // Only a lone kind has the empty tag (its tag space may still be widened
  // by groups of no tags), and every other kind's tag takes a bit.
  if (!mayBeEmpty && descriptor.GetKindCount() == 1 && descriptor.GetMaxFieldsWidth() == 0) {
    OccurrenceDecoderThrowMalformed(std::u16string(u"The descriptor of the ") + family +
                                    u" records allows records of no bits.");
  }
}

// The end of an occurrence (the word its spans reach), computed without
// wrapping.
uint64_t EndOf(const COccurrence& occurrence) {
  return uint64_t{occurrence.word} + occurrence.span1 + occurrence.span2;
}

// Orders the place of an occurrence against a target on section, paragraph,
// sentence and word, `last` standing for the occurrence's word.
int ComparePlace(const COccurrence& place, uint64_t last, const COccurrence& target) {
  const auto order = [](uint64_t a, uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); };
  if (const int c = order(place.section, target.section); c != 0) return c;
  if (const int c = order(place.paragraph, target.paragraph); c != 0) return c;
  if (const int c = order(place.sentence, target.sentence); c != 0) return c;
  return order(last, target.word);
}

// Orders an occurrence against a target, the occurrence's word or its end
// standing for it.
int CompareWithTarget(const COccurrence& occurrence, const COccurrence& target, bool useEnd) {
  return ComparePlace(occurrence, useEnd ? EndOf(occurrence) : occurrence.word, target);
}

// The decoders' pool, with the lock that lets threads share it. It is never
// destroyed: a decoder that a static object releases at exit still returns
// its block to it.
struct SDecoderPool {
  std::mutex mutex;
  sgutil::CFixedBlockPool pool{
      static_cast<uint32_t>((sizeof(COccurrenceDecoder) + alignof(COccurrenceDecoder) - 1) /
                            alignof(COccurrenceDecoder) * alignof(COccurrenceDecoder))};
};

SDecoderPool& DecoderPool() {
  static auto* pool = new SDecoderPool;
  return *pool;
}

}  // namespace

void* COccurrenceDecoder::operator new(std::size_t size) {
  // A derived class of another size takes its memory from the heap.
  if (size != sizeof(COccurrenceDecoder)) return ::operator new(size);
  SDecoderPool& pool = DecoderPool();
  std::lock_guard lock(pool.mutex);
  return pool.pool.Allocate();
}

void COccurrenceDecoder::operator delete(void* block, std::size_t size) {
  if (block == nullptr) return;
  if (size != sizeof(COccurrenceDecoder)) {
    ::operator delete(block);
    return;
  }
  SDecoderPool& pool = DecoderPool();
  std::lock_guard lock(pool.mutex);
  pool.pool.Free(block);
}

COccurrenceDecoder::COccurrenceDecoder(const sgutil::TMngPointer<sgutil::TIRStream<char>>& stream,
                                       uint32_t startBit, uint32_t listKind, uint8_t version,
                                       const CRecordDecoder& header,
                                       const CRecordDecoder& publication,
                                       const CRecordDecoder& document,
                                       const CRecordDecoder& occurrence)
    : m_stream(stream),
      m_reader(stream, &OccurrenceDecoderThrowMalformed),
      m_startBit(startBit),
      m_listKind(listKind),
      m_headerDescriptor(header),
      m_publicationDescriptor(publication),
      m_documentDescriptor(document),
      m_occurrenceDescriptor(occurrence) {
  CheckFormat(version);
}

COccurrenceDecoder::COccurrenceDecoder(std::shared_ptr<internal::CHeldBytes> held,
                                       uint32_t startBit, uint32_t listKind, uint8_t version,
                                       const CRecordDecoder& header,
                                       const CRecordDecoder& publication,
                                       const CRecordDecoder& document,
                                       const CRecordDecoder& occurrence)
    : m_held(std::move(held)),
      m_reader(m_held, &OccurrenceDecoderThrowMalformed),
      m_startBit(startBit),
      m_listKind(listKind),
      m_headerDescriptor(header),
      m_publicationDescriptor(publication),
      m_documentDescriptor(document),
      m_occurrenceDescriptor(occurrence) {
  CheckFormat(version);
}

void COccurrenceDecoder::CheckFormat(uint8_t version) {
  if (version != kOccurrenceDecoderVersion) {
    throw COccurrenceDataFormatException(
        u"Occurrence decoder has encountered occurrence data of a different version.",
        kOccurrenceDecoderSource, 226);
  }
  CheckDescriptor(m_headerDescriptor, kHeaderFields, u"header", true);
  CheckDescriptor(m_publicationDescriptor, kPublicationFields, u"publication", false);
  CheckDescriptor(m_documentDescriptor, kDocumentFields, u"document", false);
  CheckDescriptor(m_occurrenceDescriptor, kOccurrenceFields, u"occurrence", false);
  if (m_startBit > m_reader.GetBitLength()) {
    OccurrenceDecoderThrowMalformed(u"The list starts at bit " + Decimal(m_startBit) +
                                    u" of a stream of " + Decimal(m_reader.GetBitLength()) +
                                    u" bits.");
  }
}

void COccurrenceDecoder::SetDocumentMarks(std::shared_ptr<CDocumentMarks> marks) {
  m_marks = std::move(marks);
  m_publicationMarks = nullptr;
  m_documentMarks = nullptr;
  // The highest end of the current sentence is known only to a decoder that
  // marked from the document's start.
  m_occurrencesMarked = kNone;
  m_documentsMarked = 0;
  m_boundIndex = 0;
  m_noMarkAfter = false;
}

void COccurrenceDecoder::BuildTable() {
  const uint64_t end = m_reader.GetBitLength();
  uint64_t position = m_startBit;
  // Fields are decoded into locals, which the compiler keeps in registers
  // (a member array may alias the cursor's fields).
  static_assert(kHeaderFields <= kPublicationFields && kDocumentFields <= kPublicationFields);
  uint32_t v[kPublicationFields];
  position += m_reader.ReadFirst<kHeaderFields>(m_headerDescriptor, position, end, v);
  const uint32_t count = v[0];
  const uint32_t listTotal = v[1];
  // Every publication record takes at least one bit.
  if (count > end - position) {
    OccurrenceDecoderThrowMalformed(u"The list claims " + Decimal(count) + u" publications in " +
                                    Decimal(end - position) + u" bits.");
  }

  // Large publications' blocks follow the last publication record; their
  // lengths are kept until then.
  struct SBlock {
    uint32_t publication;
    uint32_t length;
    uint32_t outOfLineOffset;
  };
  std::vector<SPublication> publications;
  std::vector<SBlock> blocks;
  publications.reserve(std::min<uint32_t>(count, 4096));
  uint32_t key = 0;
  for (uint32_t index = 0; index < count; ++index) {
    position += m_reader.ReadFirst<kPublicationFields>(m_publicationDescriptor, position, end, v);
    key += v[0];
    SPublication publication{key, v[4], v[3], 0, 0, 0, 0};
    if (publication.occurrenceCount == 0) {
      OccurrenceDecoderThrowMalformed(u"Publication " + Decimal(index) + u" has no occurrences.");
    }
    if (publication.occurrenceCount > kInlineLimit) {
      blocks.push_back({index, v[1], v[2]});
    } else {
      // The inline document list is scanned now, so that its document count
      // is known.
      publication.documentsStart = position;
      uint32_t occurrences = 0;
      while (occurrences < publication.occurrenceCount) {
        position += m_reader.ReadFirst<kDocumentFields>(m_documentDescriptor, position, end, v);
        const uint32_t documentOccurrences = v[2];
        if (documentOccurrences == 0 || documentOccurrences > kInlineLimit) {
          OccurrenceDecoderThrowMalformed(u"A document of publication " + Decimal(index) +
                                          u" has " + Decimal(documentOccurrences) +
                                          u" inline occurrences.");
        }
        for (uint32_t skipped = 0; skipped < documentOccurrences; ++skipped) {
          position += m_reader.Skip(m_occurrenceDescriptor, position, end);
        }
        if (publication.documentCount == kNone) {
          OccurrenceDecoderThrowMalformed(u"Publication " + Decimal(index) +
                                          u" has too many documents.");
        }
        ++publication.documentCount;
        occurrences += documentOccurrences;
      }
      publication.documentsEnd = position;
      publication.outOfLineStart = position;
      publication.outOfLineEnd = position;
    }
    publications.push_back(publication);
  }
  for (const SBlock& block : blocks) {
    SPublication& publication = publications[block.publication];
    if (block.length > end - position || block.outOfLineOffset > block.length) {
      OccurrenceDecoderThrowMalformed(u"The block of publication " + Decimal(block.publication) +
                                      u" (" + Decimal(block.length) +
                                      u" bits, out-of-line area at " +
                                      Decimal(block.outOfLineOffset) + u") does not fit the list.");
    }
    publication.documentsStart = position;
    publication.documentsEnd = position + block.outOfLineOffset;
    publication.outOfLineStart = publication.documentsEnd;
    publication.outOfLineEnd = position + block.length;
    position += block.length;
  }
  // Every document record takes at least one bit of its document list.
  for (uint32_t index = 0; index < count; ++index) {
    const SPublication& publication = publications[index];
    const uint64_t bits = publication.documentsEnd - publication.documentsStart;
    if (publication.documentCount == 0 || publication.documentCount > bits) {
      OccurrenceDecoderThrowMalformed(u"Publication " + Decimal(index) + u" claims " +
                                      Decimal(publication.documentCount) + u" documents in " +
                                      Decimal(bits) + u" bits.");
    }
  }

  m_publications = std::move(publications);
  m_table = m_publications.data();
  m_publicationCount = static_cast<uint32_t>(m_publications.size());
  m_listTotal = listTotal;
  m_tableBuilt = true;
}

void COccurrenceDecoder::EnterPublication(uint32_t index) {
  m_publication = index;
  m_publicationMarks = nullptr;
  m_documentsMarked = 0;
  m_document = kNone;
  m_occurrence = kNone;
  m_current.publication = m_table[index].key;
}

bool COccurrenceDecoder::HasNextDocument() const {
  const uint32_t count = m_table[m_publication].documentCount;
  return m_document == kNone ? count > 0 : m_document + 1 < count;
}

void COccurrenceDecoder::EnterNextDocument() {
  if (m_decoded != nullptr) {
    m_document = m_document == kNone ? 0 : m_document + 1;
    EnterDecodedDocument();
    return;
  }
  const SPublication& publication = m_table[m_publication];
  if (m_document == kNone) {
    m_document = 0;
    m_current.document = 0;
    m_nextDocument = publication.documentsStart;
    m_outOfLine = publication.outOfLineStart;
  } else {
    ++m_document;
    if (m_documentOccurrences <= kInlineLimit) {
      // The next document record follows this document's inline
      // occurrences; pass over those not read yet.
      uint64_t position = m_occurrence == kNone ? m_firstOccurrence : m_nextOccurrence;
      uint32_t left =
          m_occurrence == kNone ? m_documentOccurrences : m_documentOccurrences - m_occurrence - 1;
      for (; left > 0; --left) {
        position += m_reader.Skip(m_occurrenceDescriptor, position, publication.documentsEnd);
      }
      m_nextDocument = position;
    }
  }
  ReadDocumentRecord();
}

bool COccurrenceDecoder::JumpTowards(uint32_t document) {
  if (m_publicationMarks == nullptr) {
    m_publicationMarks = m_marks->GetPublication(m_publication);
    if (m_publicationMarks == nullptr) return false;
  }
  uint32_t index = 0;
  CDocumentMarks::SMark mark;
  // The next document, where seeks mostly go, is looked at first.
  if (m_document != kNone && HasNextDocument() && m_publicationMarks->Get(m_document + 1, mark) &&
      mark.document >= document) {
    EnterMark(m_document + 1, mark);
    return true;
  }
  if (!m_publicationMarks->Find(document, m_document, index, mark)) return false;
  EnterMark(index, mark);
  return true;
}

void COccurrenceDecoder::EnterMark(uint32_t index, const CDocumentMarks::SMark& mark) {
  m_document = index;
  m_nextDocument = mark.record;
  m_outOfLine = mark.outOfLine;
  m_current.document = mark.previous;
  // Marks are kept only where the documents up to them rise.
  m_documentsRise = true;
  ReadDocumentRecord();
}

void COccurrenceDecoder::ReadDocumentRecord() {
  const SPublication& publication = m_table[m_publication];
  uint32_t v[kDocumentFields];
  const uint64_t record = m_nextDocument;
  const uint64_t outOfLine = m_outOfLine;
  const uint32_t previous = m_current.document;
  m_nextDocument += m_reader.ReadFirst<kDocumentFields>(m_documentDescriptor, m_nextDocument,
                                                        publication.documentsEnd, v);
  m_current.document += v[0];
  // A seek that starts at a mark passes over the documents before it, as a
  // walk does only when they all lie before the mark's document: a list
  // whose document numbers fall or repeat (damage) is walked, not marked.
  if (m_document == 0) {
    m_documentsRise = true;
  } else if (m_current.document <= previous) {
    m_documentsRise = false;
  }
  m_documentOccurrences = v[2];
  m_occurrence = kNone;
  m_occurrencesMarked = 0;
  m_boundIndex = 0;
  m_noMarkAfter = false;
  m_documentMarks = nullptr;
  if (m_documentOccurrences == 0) {
    OccurrenceDecoderThrowMalformed(u"A document of publication " + Decimal(m_current.publication) +
                                    u" has no occurrences.");
  }
  if (m_documentOccurrences > kInlineLimit) {
    const uint32_t runLength = v[1];
    if (runLength > publication.outOfLineEnd - m_outOfLine) {
      OccurrenceDecoderThrowMalformed(u"The out-of-line occurrences of document " +
                                      Decimal(m_current.document) + u" of publication " +
                                      Decimal(m_current.publication) + u" run past their block.");
    }
    m_firstOccurrence = m_outOfLine;
    m_outOfLine += runLength;
    m_occurrenceLimit = m_outOfLine;
  } else {
    m_firstOccurrence = m_nextDocument;
    m_occurrenceLimit = publication.documentsEnd;
  }
  if (m_marks != nullptr && m_documentsRise && m_document % CDocumentMarks::kStep == 0 &&
      m_document >= m_documentsMarked) {
    m_documentsMarked =
        m_marks->Add(m_publication, m_document, {m_current.document, previous, record, outOfLine});
  }
}

void COccurrenceDecoder::ReadNextOccurrence() {
  if (m_decoded != nullptr) {
    ReadDecodedOccurrence();
    return;
  }
  if (m_occurrence == kNone) {
    m_occurrence = 0;
    m_nextOccurrence = m_firstOccurrence;
    m_noMarkAfter = false;
    m_current.section = 0;
    m_current.paragraph = 0;
    m_current.sentence = 0;
    m_current.word = 0;
  } else {
    ++m_occurrence;
  }
  uint32_t v[kOccurrenceFields];
  // Out-of-line runs lie apart from the document records: they are read
  // through a window of their own, so that walking a list does not reload
  // one window back and forth between the two areas.
  internal::CBitRecordReader* reader = &m_reader;
  if (m_documentOccurrences > kInlineLimit) {
    if (m_runReader == nullptr) {
      m_runReader = m_held != nullptr ? std::make_unique<internal::CBitRecordReader>(
                                            m_held, &OccurrenceDecoderThrowMalformed)
                                      : std::make_unique<internal::CBitRecordReader>(
                                            m_stream, &OccurrenceDecoderThrowMalformed);
    }
    reader = m_runReader.get();
  }
  m_nextOccurrence += reader->ReadFirst<kOccurrenceFields>(m_occurrenceDescriptor, m_nextOccurrence,
                                                           m_occurrenceLimit, v);
  // Each level's delta, when not 0, advances that level and sets the levels
  // below it; a delta that wraps (damage) makes the places fall.
  bool falls = false;
  if (v[0] != 0) {
    falls = m_current.section + v[0] < m_current.section;
    m_current.section += v[0];
    m_current.paragraph = v[1];
    m_current.sentence = v[2];
    m_current.word = v[3];
  } else if (v[1] != 0) {
    falls = m_current.paragraph + v[1] < m_current.paragraph;
    m_current.paragraph += v[1];
    m_current.sentence = v[2];
    m_current.word = v[3];
  } else if (v[2] != 0) {
    falls = m_current.sentence + v[2] < m_current.sentence;
    m_current.sentence += v[2];
    m_current.word = v[3];
  } else {
    falls = m_current.word + v[3] < m_current.word;
    m_current.word += v[3];
  }
  m_current.span1 = v[4];
  m_current.span2 = v[5];
  if (m_marks != nullptr && m_documentOccurrences > kInlineLimit && m_occurrencesMarked != kNone) {
    TrackOccurrence(falls, (v[0] | v[1] | v[2]) == 0);
  }
}

void COccurrenceDecoder::TrackOccurrence(bool falls, bool sameSentence) {
  if (falls) {
    m_occurrencesMarked = kNone;
    return;
  }
  const uint64_t end = uint64_t{m_current.word} + m_current.span1 + m_current.span2;
  m_highestEnd = m_occurrence != 0 && sameSentence ? std::max(m_highestEnd, end) : end;
  const uint32_t next = m_occurrence + 1;
  if (next % CDocumentMarks::kOccurrenceStep != 0 || next >= m_documentOccurrences ||
      next <= m_occurrencesMarked) {
    return;
  }
  const uint32_t marked =
      m_marks->AddOccurrence(m_publication, m_document, next,
                             {m_nextOccurrence, m_current.section, m_current.paragraph,
                              m_current.sentence, m_current.word, m_highestEnd});
  // Marks are taken in turn: once one is refused, none after it is. A
  // document marked up to its last mark needs no more tracking.
  m_occurrencesMarked =
      marked < next || uint64_t{marked} + CDocumentMarks::kOccurrenceStep >= m_documentOccurrences
          ? kNone
          : marked;
}

void COccurrenceDecoder::JumpWithin(const COccurrence& target, bool useEnd) {
  const uint32_t next = m_occurrence == kNone ? 0 : m_occurrence + 1;
  const CDocumentMarks::SPlace place{target.section, target.paragraph, target.sentence,
                                     target.word};
  // Seeks a little way on, where walks mostly go, pass no mark.
  if (m_boundIndex != 0 && next + CDocumentMarks::kOccurrenceStep >= m_boundIndex &&
      place <= CDocumentMarks::PlaceOf(m_bound, useEnd)) {
    return;
  }
  if (m_noMarkAfter) return;
  uint32_t index = 0;
  CDocumentMarks::SOccurrenceMark mark;
  if (m_documentMarks == nullptr) {
    m_documentMarks = m_marks->GetDocument(m_publication, m_document);
  }
  m_boundIndex = 0;
  if (m_documentMarks != nullptr) {
    m_documentMarks->Find(place, useEnd, index, mark, m_boundIndex, m_bound);
  }
  m_noMarkAfter = m_boundIndex == 0;
  if (index <= next || index >= m_documentOccurrences) return;
  m_occurrence = index - 1;
  m_nextOccurrence = mark.record;
  m_current.section = mark.section;
  m_current.paragraph = mark.paragraph;
  m_current.sentence = mark.sentence;
  m_current.word = mark.word;
  m_highestEnd = mark.end;
}

void COccurrenceDecoder::Unposition() {
  m_publication = kNone;
  m_document = kNone;
  m_occurrence = kNone;
  m_current = COccurrence::End();
}

bool COccurrenceDecoder::ReportEnd(COccurrence& out) {
  Unposition();
  out = m_current;
  return false;
}

bool COccurrenceDecoder::IsAtEnd() const {
  return m_publication == kNone && m_document == kNone && m_occurrence == kNone;
}

template <class Move>
bool COccurrenceDecoder::Guarded(Move move) {
  try {
    return move();
  } catch (...) {
    // Damage met halfway through a move leaves no half-moved cursor.
    Unposition();
    throw;
  }
}

bool COccurrenceDecoder::First(COccurrence& out) {
  Guarded([&] {
    EnsureTable();
    Unposition();
    return true;
  });
  return NextPublication(out);
}

bool COccurrenceDecoder::NextPublication(COccurrence& out) {
  return Guarded([&] {
    EnsureTable();
    const uint32_t next = m_publication == kNone ? 0 : m_publication + 1;
    if (next >= m_publicationCount) return ReportEnd(out);
    EnterPublication(next);
    EnterFirstOccurrence();
    return ReportCurrent(out);
  });
}

bool COccurrenceDecoder::NextDocument(COccurrence& out) {
  if (IsAtEnd()) return ReportEnd(out);
  if (m_document != kNone && !HasNextDocument()) return NextPublication(out);
  return Guarded([&] {
    EnterFirstOccurrence();
    return ReportCurrent(out);
  });
}

bool COccurrenceDecoder::Next(COccurrence& out) {
  if (IsAtEnd()) return ReportEnd(out);
  if (m_occurrence != kNone && !HasNextOccurrence()) return NextDocument(out);
  return Guarded([&] {
    ReadNextOccurrence();
    return ReportCurrent(out);
  });
}

bool COccurrenceDecoder::Seek(const COccurrence& target, bool useEnd, bool& exact,
                              COccurrence& out) {
  return Guarded([&] {
    EnsureTable();
    if (m_decoded != nullptr) return SeekDecoded(target, useEnd, exact, out);
    return SeekPositioned(target, useEnd, exact, out);
  });
}

bool COccurrenceDecoder::SeekPositioned(const COccurrence& target, bool useEnd, bool& exact,
                                        COccurrence& out) {
  const uint32_t count = m_publicationCount;
  // Publication level: restart the publications only when the current one
  // lies past the target.
  if (m_publication != kNone && m_current.publication == target.publication) {
    exact = true;
  } else {
    exact = false;
    uint32_t index =
        m_publication == kNone || m_current.publication > target.publication ? 0 : m_publication;
    while (index < count && m_table[index].key < target.publication) ++index;
    if (index == count) return ReportEnd(out);
    EnterPublication(index);
    if (m_current.publication != target.publication) {
      EnterFirstOccurrence();
      return ReportCurrent(out);
    }
  }

  // Document level: restart the publication's documents only when the
  // current one lies past the target.
  if (m_document == kNone || m_current.document != target.document) {
    exact = false;
    if (m_document != kNone && m_current.document > target.document) m_document = kNone;
    // A document marked on the way to the target is entered directly; so
    // is the next document when it is marked, without passing over the
    // rest of this document's records. The documents after the last mark
    // are walked.
    if (m_marks != nullptr && (m_document == kNone || HasNextDocument())) {
      JumpTowards(target.document);
    }
    if (m_document == kNone) EnterNextDocument();
    while (m_current.document < target.document && HasNextDocument()) EnterNextDocument();
    m_occurrence = kNone;
    if (m_current.document > target.document) {
      ReadNextOccurrence();
      return ReportCurrent(out);
    }
    if (m_current.document < target.document) {
      if (m_publication + 1 >= count) return ReportEnd(out);
      EnterPublication(m_publication + 1);
      EnterFirstOccurrence();
      return ReportCurrent(out);
    }
  }

  // Occurrence level: restart the document only when the current
  // occurrence lies past the target.
  exact = false;
  if (m_occurrence != kNone) {
    const int order = CompareWithTarget(m_current, target, useEnd);
    if (order == 0) {
      exact = true;
      return ReportCurrent(out);
    }
    if (order > 0) m_occurrence = kNone;
  }
  if (m_occurrence == kNone) ReadNextOccurrence();
  // A long document's marked occurrence on the way to the target is moved
  // to directly, once the next occurrence is not at the target.
  bool jumped = m_marks == nullptr || m_documentOccurrences <= kInlineLimit;
  for (;;) {
    const int order = CompareWithTarget(m_current, target, useEnd);
    if (order >= 0) {
      exact = order == 0;
      return ReportCurrent(out);
    }
    if (!HasNextOccurrence()) break;
    if (!jumped) {
      JumpWithin(target, useEnd);
      jumped = true;
    }
    ReadNextOccurrence();
  }

  // Nothing at or after the target in this document: the next occurrence
  // there is comes first.
  if (!EnterNextFirstOccurrence()) return ReportEnd(out);
  return ReportCurrent(out);
}

COccurrence& COccurrenceDecoder::GetCurrent(COccurrence& out) const {
  out = m_current;
  return out;
}

uint32_t COccurrenceDecoder::GetListTotal() {
  EnsureTable();
  return m_listTotal;
}

uint32_t COccurrenceDecoder::GetPublicationCount() {
  EnsureTable();
  return m_publicationCount;
}

uint32_t COccurrenceDecoder::GetPublicationOccurrenceCount() {
  EnsureTable();
  return m_publication == kNone ? 0 : m_table[m_publication].occurrenceCount;
}

uint32_t COccurrenceDecoder::GetPublicationDocumentCount() {
  EnsureTable();
  return m_publication == kNone ? 0 : m_table[m_publication].documentCount;
}

uint32_t COccurrenceDecoder::GetDocumentOccurrenceCount() {
  EnsureTable();
  return m_document == kNone ? 0 : m_documentOccurrences;
}

// The decoded list: publications as the table holds them, with the index of
// their first document; documents with the index of their first occurrence;
// every occurrence whole (so that a move copies it out as a whole), and the
// highest end of the occurrences of its sentence up to it, by which seeks by
// end search.
class COccurrenceDecoder::CDecodedList {
 public:
  struct SDocument {
    uint32_t number;
    uint32_t first;
    uint32_t count;
  };

  std::vector<SPublication> publications;
  std::vector<SDocument> documents;
  std::vector<COccurrence> occurrences;
  std::vector<uint64_t> highestEnds;
  uint32_t listTotal = 0;
};

namespace {

// The first index from `from` on (below count) for which before is false,
// where before is true up to some index and false after it: the next few
// are looked at in turn, as seeks mostly go a little way on, then the rest
// is searched.
template <class Before>
uint32_t FirstNotBefore(uint32_t from, uint32_t count, Before before) {
  constexpr uint32_t kLookedAtInTurn = 8;
  const uint32_t near = count - from < kLookedAtInTurn ? count : from + kLookedAtInTurn;
  for (; from < near; ++from) {
    if (!before(from)) return from;
  }
  uint32_t low = from;
  uint32_t high = count;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (before(middle)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

}  // namespace

std::shared_ptr<const COccurrenceDecoder::CDecodedList> COccurrenceDecoder::DecodeWhole(
    uint32_t maxOccurrences) {
  if (m_decoded != nullptr) return m_decoded;
  auto list = std::make_shared<CDecodedList>();
  try {
    EnsureTable();
    Unposition();
    // The count the list gives for itself: a list that claims more is not
    // read at all.
    if (m_listTotal > maxOccurrences) return nullptr;
    // Every publication holds an occurrence at least.
    if (m_publicationCount > maxOccurrences) return nullptr;
    list->publications.assign(m_table, m_table + m_publicationCount);
    list->listTotal = m_listTotal;
    list->occurrences.reserve(std::min(m_listTotal, maxOccurrences));
    list->highestEnds.reserve(std::min(m_listTotal, maxOccurrences));
    for (uint32_t p = 0; p < m_publicationCount; ++p) {
      SPublication& publication = list->publications[p];
      if (p > 0 && publication.key <= list->publications[p - 1].key) return nullptr;
      publication.firstDocument = static_cast<uint32_t>(list->documents.size());
      EnterPublication(p);
      while (HasNextDocument()) {
        const uint32_t previousDocument = m_current.document;
        EnterNextDocument();
        if (m_document > 0 && m_current.document <= previousDocument) return nullptr;
        const auto first = static_cast<uint32_t>(list->occurrences.size());
        if (m_documentOccurrences > maxOccurrences - first) return nullptr;
        list->documents.push_back({m_current.document, first, m_documentOccurrences});
        for (uint32_t o = 0; o < m_documentOccurrences; ++o) {
          ReadNextOccurrence();
          const COccurrence& place = m_current;
          uint64_t highestEnd = EndOf(place);
          if (o > 0) {
            const COccurrence& before = list->occurrences.back();
            const auto at = [](const COccurrence& x) {
              return std::tuple(x.section, x.paragraph, x.sentence, x.word);
            };
            if (at(place) < at(before)) return nullptr;
            if (std::tuple(place.section, place.paragraph, place.sentence) ==
                std::tuple(before.section, before.paragraph, before.sentence)) {
              highestEnd = std::max(highestEnd, list->highestEnds.back());
            }
          }
          list->occurrences.push_back(place);
          list->highestEnds.push_back(highestEnd);
        }
      }
    }
  } catch (const COccurrenceDataFormatException&) {
    Unposition();
    return nullptr;
  }
  Unposition();
  list->occurrences.shrink_to_fit();
  list->highestEnds.shrink_to_fit();
  list->documents.shrink_to_fit();
  return list;
}

void COccurrenceDecoder::SetDecodedList(std::shared_ptr<const CDecodedList> decoded) {
  Unposition();
  m_decoded = std::move(decoded);
  m_marks = nullptr;
  m_publicationMarks = nullptr;
  m_documentMarks = nullptr;
  m_table = m_decoded->publications.data();
  m_publicationCount = static_cast<uint32_t>(m_decoded->publications.size());
  m_listTotal = m_decoded->listTotal;
  m_tableBuilt = true;
}

size_t COccurrenceDecoder::GetDecodedBytes(const CDecodedList& decoded) {
  return sizeof(CDecodedList) + decoded.publications.capacity() * sizeof(SPublication) +
         decoded.documents.capacity() * sizeof(CDecodedList::SDocument) +
         decoded.occurrences.capacity() * sizeof(COccurrence) +
         decoded.highestEnds.capacity() * sizeof(uint64_t);
}

void COccurrenceDecoder::EnterDecodedDocument() {
  const CDecodedList::SDocument& document =
      m_decoded->documents[m_table[m_publication].firstDocument + m_document];
  m_current.document = document.number;
  m_documentOccurrences = document.count;
  m_firstOccurrence = document.first;
  m_occurrence = kNone;
}

void COccurrenceDecoder::ReadDecodedOccurrence() {
  m_occurrence = m_occurrence == kNone ? 0 : m_occurrence + 1;
  m_current = m_decoded->occurrences[m_firstOccurrence + m_occurrence];
}

uint32_t COccurrenceDecoder::FindDecodedOccurrence(uint32_t from, const COccurrence& target,
                                                   bool useEnd) const {
  const COccurrence* places = m_decoded->occurrences.data() + m_firstOccurrence;
  const uint64_t* highestEnds = m_decoded->highestEnds.data() + m_firstOccurrence;
  const uint32_t count = m_documentOccurrences;
  // Places never fall in a decoded document: the occurrences before the
  // target come first.
  if (!useEnd) {
    return FirstNotBefore(from, count, [&](uint32_t i) {
      return ComparePlace(places[i], places[i].word, target) < 0;
    });
  }
  // By end, the highest ends rise as the places do; once the occurrences
  // before `from` all end before the target, the first whose highest end
  // reaches it is the first that does.
  if (from == 0 || ComparePlace(places[from - 1], highestEnds[from - 1], target) < 0) {
    return FirstNotBefore(from, count, [&](uint32_t i) {
      return ComparePlace(places[i], highestEnds[i], target) < 0;
    });
  }
  // An occurrence before `from` reaches the target: those from it on are
  // looked at in turn.
  for (; from < count; ++from) {
    if (CompareWithTarget(places[from], target, true) >= 0) return from;
  }
  return count;
}

bool COccurrenceDecoder::EnterNextFirstOccurrence() {
  if (HasNextDocument()) {
    EnterFirstOccurrence();
  } else if (m_publication + 1 < m_publicationCount) {
    EnterPublication(m_publication + 1);
    EnterFirstOccurrence();
  } else {
    return false;
  }
  return true;
}

bool COccurrenceDecoder::SeekDecoded(const COccurrence& target, bool useEnd, bool& exact,
                                     COccurrence& out) {
  exact = false;
  // Publication level: the first publication at or after the target's, from
  // the current one on unless it lies past the target.
  if (m_publication == kNone || m_current.publication != target.publication) {
    const uint32_t from =
        m_publication == kNone || m_current.publication > target.publication ? 0 : m_publication;
    const uint32_t index = FirstNotBefore(
        from, m_publicationCount, [&](uint32_t i) { return m_table[i].key < target.publication; });
    if (index == m_publicationCount) return ReportEnd(out);
    EnterPublication(index);
    if (m_current.publication != target.publication) {
      EnterFirstOccurrence();
      return ReportCurrent(out);
    }
  }

  // Document level, likewise.
  if (m_document == kNone || m_current.document != target.document) {
    const SPublication& publication = m_table[m_publication];
    const CDecodedList::SDocument* documents =
        m_decoded->documents.data() + publication.firstDocument;
    const uint32_t from =
        m_document == kNone || m_current.document > target.document ? 0 : m_document + 1;
    const uint32_t index = FirstNotBefore(from, publication.documentCount, [&](uint32_t i) {
      return documents[i].number < target.document;
    });
    if (index == publication.documentCount) {
      if (m_publication + 1 >= m_publicationCount) return ReportEnd(out);
      EnterPublication(m_publication + 1);
      EnterFirstOccurrence();
      return ReportCurrent(out);
    }
    m_document = index;
    EnterDecodedDocument();
    if (m_current.document != target.document) {
      ReadDecodedOccurrence();
      return ReportCurrent(out);
    }
  }

  // Occurrence level: from the current occurrence on, unless it lies past
  // the target.
  uint32_t from = 0;
  if (m_occurrence != kNone) {
    const int order = CompareWithTarget(m_current, target, useEnd);
    if (order == 0) {
      exact = true;
      return ReportCurrent(out);
    }
    if (order < 0) from = m_occurrence + 1;
  }
  const uint32_t index = FindDecodedOccurrence(from, target, useEnd);
  if (index < m_documentOccurrences) {
    m_occurrence = index == 0 ? kNone : index - 1;
    ReadDecodedOccurrence();
    exact = CompareWithTarget(m_current, target, useEnd) == 0;
    return ReportCurrent(out);
  }
  // Nothing at or after the target in this document: the next occurrence
  // there is comes first.
  if (!EnterNextFirstOccurrence()) return ReportEnd(out);
  return ReportCurrent(out);
}

}  // namespace ure
