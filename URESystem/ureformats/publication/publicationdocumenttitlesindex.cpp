/*
 * Reads a bit-packed index of titles and answers queries on it. The constructor walks the blocks
 * once and keeps widths, offsets, small tables and the numbers of coded sequences; texts and list
 * values are decoded from the stream when a query asks. Most queries turn an item into a range
 * through a bounds sequence, then read a values sequence over that range. A title is composed by
 * running the document's byte program over its list of texts. The readers made along the way share
 * the position of one stream, so each query seeks before it reads.
 */
#include "ureformats/publication/publicationdocumenttitlesindex.h"

#include <algorithm>

#include "sgutil/streams/littleendian.h"
#include "ureformats/publication/publicationfileexceptions.h"
#include "ureformats/reading/bitfieldreader.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr const char16_t* kTitlesIndexSource = u"publicationdocumenttitlesindex";
// Five bits hold 0 to 31, so a width read through this field is at most 31 bits and a value read
// with it fits a uint32_t. Kinds and the records' value fields are read at the same size.
constexpr uint32_t kTitlesIndexWidthBits = 5;
constexpr uint32_t kTagBits = 5;

// Codes the programs write.
constexpr char16_t kBracketOpen = 0xFBA0;
constexpr char16_t kBracketClose = 0xFBA1;
constexpr char16_t kNumberOpen = 0xFBE4;
constexpr char16_t kNumberClose = 0xFBE5;
constexpr char16_t kDigitOne = fenk::kFixedDigitOneCode;
constexpr char16_t kDigitZero = fenk::kFixedDigitZeroCode;

// Relies on the digit codes being consecutive with zero as the highest, after one to nine.
bool IsDigitCode(char16_t code) { return code >= kDigitOne && code <= kDigitZero; }

// Drops the marks of a composed title: bracket codes alone, number marks
// with the digit codes right after them.
void RemoveMarks(fenk::CFENKString& title) {
  // Length of the run of digit codes directly after position i. The scan goes from the end, so an
  // erasure never moves a code that is still to be visited. With the title "open 1 c a t close 1",
  // the last digit makes the count 1, the close mark goes with it, the letters reset the count,
  // and the open mark goes with its own digit, leaving "cat".
  size_t digits = 0;
  for (size_t i = title.size(); i-- > 0;) {
    const char16_t code = title[i];
    if (IsDigitCode(code)) {
      ++digits;
    } else if (code == kBracketOpen || code == kBracketClose) {
      // The count stays as it is: with the bracket gone, the digits counted so far directly follow
      // the code before it.
      title.erase(i, 1);
    } else if (code == kNumberOpen || code == kNumberClose) {
      title.erase(i, 1 + digits);
      digits = 0;
    } else {
      digits = 0;
    }
  }
}

}  // namespace

CPublicationDocumentTitlesIndex::CPublicationDocumentTitlesIndex(
    std::unique_ptr<sgutil::IRBitPackedStream> stream)
    : m_stream(std::move(stream)) {
  CBitFieldReader reader(*m_stream, kTitlesIndexSource);
  reader.Seek(0);
  if (reader.Read(8) != 1) {
    throw CPublicationFileFormatException(u"Invalid CPublicationDocumentTitlesIndex tag version.",
                                          kTitlesIndexSource, __LINE__);
  }
  const uint32_t blocks = reader.ReadBTEC2();
  for (uint32_t block = 0; block < blocks; ++block) {
    const uint32_t tag = reader.Read(kTagBits);
    const uint32_t length = reader.ReadBTEC1();
    // Added in 64 bits, so that a large length cannot wrap round to a small end that would look
    // valid.
    const uint64_t end = uint64_t{reader.GetPosition()} + length;
    reader.SetLimit(end);
    // ReadBlock makes a reader of its own without seeking; it goes on from the stream position
    // that this reader has reached, just after the block's length.
    ReadBlock(tag, static_cast<uint32_t>(end));
    // The next block begins where this one ends, whatever its fields used.
    reader.SetLimit(m_stream->GetLength());
    reader.Seek(end);
  }
}

// The sequences share the stream that m_stream owns. They are declared after it and so destroyed
// before it; keep that order of the members.
CPublicationDocumentTitlesIndex::~CPublicationDocumentTitlesIndex() = default;

// The line passed on is the same for each failure reported through here, so the message has to
// carry the numbers that identify the case.
void CPublicationDocumentTitlesIndex::Fail(const std::u16string& what) const {
  throw CPublicationFileFormatException(what, kTitlesIndexSource, __LINE__);
}

// Sequence numbers are stored here without a check against the sequences, which come from a block
// of their own; Sequence checks them when a query uses them. The blocks may therefore stand in any
// order. Fields whose values are not kept are still read, because the next field starts where they
// end.
void CPublicationDocumentTitlesIndex::ReadBlock(uint32_t tag, uint32_t end) {
  CBitFieldReader reader(*m_stream, kTitlesIndexSource);
  reader.SetLimit(end);
  const auto readSequenceNumbers = [&reader](uint32_t* numbers, uint32_t count) {
    const uint32_t width = reader.Read(kTitlesIndexWidthBits);
    for (uint32_t i = 0; i < count; ++i) numbers[i] = reader.Read(width);
  };
  switch (tag) {
    case 0:
      reader.ReadBTEC1();
      reader.ReadBTEC2();
      reader.ReadBTEC2();
      readSequenceNumbers(m_documentSequences, 3);
      break;
    case 1:
      // Of the seven numbers that follow, 0 and 1 are the bounds and values of the documents' text
      // lists, 2 and 3 those of list table B, 4 and 5 those of list table C, and 6 maps an item to
      // its text.
      reader.ReadBTEC2();
      reader.ReadBTEC2();
      readSequenceNumbers(m_listSequences, 7);
      break;
    case 2: {
      const uint32_t count = reader.ReadBTEC2();
      reader.ReadBTEC2();
      const uint32_t subKindWidth = reader.Read(kTitlesIndexWidthBits);
      const uint32_t sequenceWidth = reader.Read(kTitlesIndexWidthBits);
      m_kindRecords.clear();
      m_kindRecords.reserve(count);
      for (uint32_t i = 0; i < count; ++i) {
        SKindRecord record;
        record.kind = reader.Read(kTitlesIndexWidthBits);
        // Stored plus one, but a stored 0 stays 0.
        const uint32_t subKind = reader.Read(subKindWidth);
        record.subKind = subKind == 0 ? 0 : subKind - 1;
        record.value = reader.Read(kTitlesIndexWidthBits);
        // Entries 1, 3 and 5 are what GetKindValue reads for modes 0, 1 and 2. Entries 0 and 2
        // hold the values for modes 0 and 1; for mode 2, entry 4 holds the bounds of lists whose
        // values are in entry 2.
        for (uint32_t& sequence : record.sequences) sequence = reader.Read(sequenceWidth);
        m_kindRecords.push_back(record);
      }
      break;
    }
    case 3: {
      m_hasTexts = false;
      m_textCount = reader.ReadBTEC1();
      m_offsetWidth = reader.Read(kTitlesIndexWidthBits);
      m_compressed = reader.Read(1) != 0;
      m_offsets = reader.GetPosition();
      reader.Skip(uint64_t{m_textCount} * m_offsetWidth);
      m_area = reader.GetPosition();
      m_areaLength = 0;
      if (m_textCount != 0) {
        // The offsets are the texts' end positions as running totals, so the last one is also the
        // length of the whole text area. With no texts there is no last offset, and the length
        // stays 0.
        reader.Seek(m_offsets + uint64_t{m_textCount - 1} * m_offsetWidth);
        m_areaLength = reader.Read(m_offsetWidth);
      }
      reader.Seek(m_area);
      reader.Skip(m_areaLength);
      m_hasTexts = true;
      break;
    }
    case 4: {
      const uint32_t volumes = reader.ReadBTEC2();
      reader.ReadBTEC2();
      m_walkBound = reader.ReadBTEC1();
      const uint32_t countWidth = reader.Read(kTitlesIndexWidthBits);
      const uint32_t sequenceWidth = reader.Read(kTitlesIndexWidthBits);
      m_volumeCounts.clear();
      m_volumeCounts.reserve(volumes);
      for (uint32_t v = 0; v < volumes; ++v) m_volumeCounts.push_back(reader.Read(countWidth));
      for (uint32_t& sequence : m_pairSequences) sequence = reader.Read(sequenceWidth);
      break;
    }
    case 5: {
      const uint32_t programs = reader.ReadBTEC2();
      m_maxTextSize = reader.ReadBTEC2();
      const uint32_t endWidth = reader.Read(kTitlesIndexWidthBits);
      m_programEnds.clear();
      m_programEnds.reserve(programs);
      for (uint32_t p = 0; p < programs; ++p) m_programEnds.push_back(reader.Read(endWidth));
      const uint32_t areaBits = programs == 0 ? 0 : m_programEnds.back();
      // The program bytes are read from the stream itself and not through the limited reader, so
      // the block's end has to be checked here. Checking before the buffer is sized also keeps a
      // damaged end offset from asking for a huge one.
      if (areaBits > end - reader.GetPosition()) {
        Fail(u"The program area of " + Decimal(areaBits) + u" bits at bit " +
             Decimal(reader.GetPosition()) + u" runs past its block.");
      }
      // Rounded up to whole bytes: 20 bits take 3 bytes, the last one filled up with zero bits.
      m_programs.assign((uint64_t{areaBits} + 7) / 8, 0);
      if (!m_programs.empty()) m_stream->ReadBits(m_programs.data(), areaBits);
      break;
    }
    case 6:
      ReadSequences(end);
      break;
    default:
      // A block of a later format; the caller skips it by its length.
      break;
  }
}

void CPublicationDocumentTitlesIndex::ReadSequences(uint32_t end) {
  CBitFieldReader reader(*m_stream, kTitlesIndexSource);
  reader.SetLimit(end);
  const uint32_t count = reader.ReadBTEC2();
  std::vector<uint32_t> lengths(count);
  // The lengths of all sequences come first and the sequences follow back to back, so a start is
  // known only by adding up. If the lengths 40 and 24 end at bit 100, the sequences cover bits 100
  // to 140 and 140 to 164.
  for (uint32_t& length : lengths) length = reader.ReadBTEC1();
  m_sequences.clear();
  m_sequences.reserve(count);
  uint64_t start = reader.GetPosition();
  for (const uint32_t length : lengths) {
    const uint64_t sequenceEnd = start + length;
    if (sequenceEnd > end) {
      Fail(u"A sequence of " + Decimal(length) + u" bits at bit " + Decimal(start) +
           u" runs past its block at bit " + Decimal(end) + u".");
    }
    // The sequence is given only its end; it takes its start from the stream's position, and
    // building the one before may have left that anywhere.
    reader.Seek(start);
    m_sequences.push_back(
        std::make_unique<CCodedValueSequence>(*m_stream, static_cast<uint32_t>(sequenceEnd)));
    start = sequenceEnd;
  }
}

// The one place where a stored number becomes a sequence. kNoSequence is larger than any valid
// number, so a block that was not there fails the same test and differs only in the message.
const CCodedValueSequence& CPublicationDocumentTitlesIndex::Sequence(uint32_t number) const {
  if (number >= m_sequences.size()) {
    Fail(number == kNoSequence
             ? std::u16string(u"The titles index lacks a block that the query needs.")
             : u"Sequence " + Decimal(number) + u" is not among the index's " +
                   Decimal(m_sequences.size()) + u" sequences.");
  }
  return *m_sequences[number];
}

std::pair<uint32_t, uint32_t> CPublicationDocumentTitlesIndex::ListRange(uint32_t item,
                                                                         uint32_t bounds) const {
  // The bounds are running totals: the item's list ends where the next
  // begins.
  const CCodedValueSequence& boundSequence = Sequence(bounds);
  // With the bounds 3, 5, 5, item 0 has the positions 0 to 3, item 1 has 3 to 5, and item 2 has an
  // empty list. Item 0 has no entry before it and starts at 0.
  const uint32_t from = item == 0 ? 0 : boundSequence.Get(item - 1);
  const uint32_t to = boundSequence.Get(item);
  // The order is tested first, since the difference would wrap for a falling pair. The length
  // limit keeps damaged bounds from making GetRange fill a huge vector.
  if (to < from || to - from > kMaxListLength) {
    Fail(u"The list of item " + Decimal(item) + u" runs from " + Decimal(from) + u" to " +
         Decimal(to) + u".");
  }
  return {from, to};
}

void CPublicationDocumentTitlesIndex::GetList(uint32_t item, uint32_t bounds, uint32_t values,
                                              std::vector<uint32_t>& out) const {
  const auto [from, to] = ListRange(item, bounds);
  Sequence(values).GetRange(from, to - from, out);
}

const CPublicationDocumentTitlesIndex::SKindRecord* CPublicationDocumentTitlesIndex::FindKindRecord(
    uint32_t kind, uint32_t subKind) const {
  for (const SKindRecord& record : m_kindRecords) {
    // The sub-kind tells records apart only for kind 3; for other kinds it is ignored and the
    // first record of the kind answers.
    if (record.kind == kind && (kind != 3 || record.subKind == subKind)) return &record;
  }
  return nullptr;
}

uint32_t CPublicationDocumentTitlesIndex::GetSequenceItemCount(uint32_t kind, uint32_t subKind,
                                                               bool second) {
  const SKindRecord* record = FindKindRecord(kind, subKind);
  if (record == nullptr) return 0;
  // Entry 4 is the bounds sequence of the mode 2 lists, with one entry per item, while entry 2
  // counts the values themselves.
  return Sequence(record->sequences[second ? 4 : 2]).GetCount();
}

uint32_t CPublicationDocumentTitlesIndex::GetKindValues(uint32_t item, uint32_t kind,
                                                        uint32_t subKind, uint32_t mode,
                                                        std::vector<uint32_t>& values) {
  // Cleared before the record is looked up, so that an unknown kind or mode gives an empty list
  // and 0 rather than the values of an earlier call.
  values.clear();
  const SKindRecord* record = FindKindRecord(kind, subKind);
  if (record == nullptr) return 0;
  switch (mode) {
    case 0:
      values.push_back(Sequence(record->sequences[0]).Get(item));
      break;
    case 1:
      values.push_back(Sequence(record->sequences[2]).Get(item));
      break;
    case 2:
      GetList(item, record->sequences[4], record->sequences[2], values);
      break;
    default:
      break;
  }
  return static_cast<uint32_t>(values.size());
}

bool CPublicationDocumentTitlesIndex::GetKindValue(uint32_t item, uint32_t kind, uint32_t subKind,
                                                   uint32_t mode, uint32_t& value) {
  const SKindRecord* record = FindKindRecord(kind, subKind);
  // The mode has to be refused here: mode 2 reads entry 5, the last of the six, and a larger one
  // would index past the array.
  if (record == nullptr || mode > 2) return false;
  const uint32_t stored = Sequence(record->sequences[1 + 2 * mode]).Get(item);
  // Values are stored plus one so that 0 can mean that there is none: a stored 8 answers 7, and a
  // stored 0 returns false with the output untouched.
  if (stored == 0) return false;
  value = stored - 1;
  return true;
}

uint32_t CPublicationDocumentTitlesIndex::GetListItemCount() {
  // A bounds sequence has one entry per item, so its count is the number of items in list table B.
  return Sequence(m_listSequences[2]).GetCount();
}

uint32_t CPublicationDocumentTitlesIndex::GetListC(uint32_t item, std::vector<uint32_t>& values) {
  GetList(item, m_listSequences[4], m_listSequences[5], values);
  return static_cast<uint32_t>(values.size());
}

uint32_t CPublicationDocumentTitlesIndex::GetListB(uint32_t item, std::vector<uint32_t>& values) {
  GetList(item, m_listSequences[2], m_listSequences[3], values);
  return static_cast<uint32_t>(values.size());
}

uint32_t CPublicationDocumentTitlesIndex::GetKindRecordCount() {
  return static_cast<uint32_t>(m_kindRecords.size());
}

void CPublicationDocumentTitlesIndex::GetKindRecord(uint32_t index, uint32_t& kind,
                                                    uint32_t& subKind) {
  if (index >= m_kindRecords.size()) {
    Fail(u"Kind record " + Decimal(index) + u" is not among the index's " +
         Decimal(m_kindRecords.size()) + u" records.");
  }
  kind = m_kindRecords[index].kind;
  subKind = m_kindRecords[index].subKind;
}

// Opening the index needs no decompressor, but the first query for a compressed text does, so it
// has to be set before then.
void CPublicationDocumentTitlesIndex::SetDecompressor(
    const sgutil::TMngPointer<sgcodec::ICODECDecompressor>& decompressor) {
  m_decompressor = decompressor;
}

void CPublicationDocumentTitlesIndex::GetText(uint32_t text, fenk::CFENKString& out) {
  if (!m_hasTexts) Fail(u"The titles index has no text table.");
  if (text >= m_textCount) {
    Fail(u"Text " + Decimal(text) + u" is not among the index's " + Decimal(m_textCount) +
         u" texts.");
  }
  CBitFieldReader reader(*m_stream, kTitlesIndexSource);
  uint32_t from = 0;
  if (text != 0) {
    // A text starts where the one before it ends. Reading that end leaves the reader at this
    // text's own entry, so the second read needs no seek. With the ends 32 and 80, text 1 spans
    // bits 32 to 80, which is three codes when uncompressed.
    reader.Seek(m_offsets + uint64_t{text - 1} * m_offsetWidth);
    from = reader.Read(m_offsetWidth);
  } else {
    reader.Seek(m_offsets + uint64_t{text} * m_offsetWidth);
  }
  const uint32_t to = reader.Read(m_offsetWidth);
  if (to < from || to > m_areaLength) {
    Fail(u"Text " + Decimal(text) + u" spans bits " + Decimal(from) + u" to " + Decimal(to) +
         u" of a text area of " + Decimal(m_areaLength) + u" bits.");
  }
  ReadTextBits(from, to, out);
}

void CPublicationDocumentTitlesIndex::ReadTextBits(uint32_t from, uint32_t to,
                                                   fenk::CFENKString& out) {
  CBitFieldReader reader(*m_stream, kTitlesIndexSource);
  reader.Seek(uint64_t{m_area} + from);
  const uint32_t bits = to - from;
  // Built before either branch because both report it: the plain one from the bit count, the
  // compressed one after decoding.
  const std::u16string tooLong = u"A text of " + Decimal(bits) + u" bits at bit " + Decimal(from) +
                                 u" is longer than the largest size of " + Decimal(m_maxTextSize) +
                                 u" codes.";
  out.clear();
  if (!m_compressed) {
    // Only whole codes count: the bits of a last partial code are padding.
    const uint32_t units = bits / 16;
    if (units > m_maxTextSize) Fail(tooLong);
    out.reserve(units);
    for (uint32_t i = 0; i < units; ++i) out.push_back(static_cast<char16_t>(reader.Read(16)));
    return;
  }
  if (m_decompressor.Get() == nullptr)
    Fail(u"The titles are compressed, and no decompressor was given.");
  uint32_t inputGranule = 0;
  uint32_t inputExtra = 0;
  uint32_t outputGranule = 0;
  uint32_t outputExtra = 0;
  m_decompressor->GetBufferRequirements(inputGranule, inputExtra, outputGranule, outputExtra);
  // Two bytes for each code of the largest text. The decompressor is told this size, while the
  // buffers are made larger by the extra room it asks for and eight bytes more.
  const uint32_t capacity = 2 * m_maxTextSize;
  m_output.assign(size_t{capacity} + outputExtra + 8, 0);
  m_input.assign((uint64_t{bits} + 7) / 8 + (uint64_t{inputExtra} + 7) / 8 + 8, 0);
  if (bits != 0) m_stream->ReadBits(m_input.data(), bits);
  uint32_t used = 0;
  const uint32_t written =
      m_decompressor->Decompress(m_output.data(), capacity, m_input.data(), 0, bits, used);
  // A decoder stops at the capacity: a text that did not fit has bits left.
  if (written > capacity || used < bits) Fail(tooLong);
  out.resize(written / 2);
  // The decoded bytes are little-endian 16-bit codes, so they are put together pair by pair and
  // not copied as they lie; an odd last byte is dropped.
  for (uint32_t i = 0; i < written / 2; ++i) {
    out[i] = static_cast<char16_t>(sgutil::LoadU16(&m_output[2 * size_t{i}]));
  }
}

void CPublicationDocumentTitlesIndex::GetItemText(uint32_t item, fenk::CFENKString& out) {
  GetText(Sequence(m_listSequences[6]).Get(item), out);
}

bool CPublicationDocumentTitlesIndex::GetFirstText(uint32_t document, fenk::CFENKString& out) {
  std::vector<uint32_t> texts;
  GetList(document, m_listSequences[0], m_listSequences[1], texts);
  if (texts.empty()) return false;
  GetText(texts[0], out);
  return true;
}

void CPublicationDocumentTitlesIndex::GetPlainTitle(uint32_t document, fenk::CFENKString& out) {
  ComposeTitle(document, false, out);
}

void CPublicationDocumentTitlesIndex::GetMarkedTitle(uint32_t document, fenk::CFENKString& out) {
  ComposeTitle(document, true, out);
}

// Runs the document's program, a string of one-byte opcodes with their operands, against a title
// that starts empty. Operands name texts by their place in the document's list and not by their
// number in the text table. The output is assigned at the very end, so a damaged program throws
// and leaves it as it was.
void CPublicationDocumentTitlesIndex::ComposeTitle(uint32_t document, bool marking,
                                                   fenk::CFENKString& out) {
  std::vector<uint32_t> texts;
  GetList(document, m_listSequences[0], m_listSequences[1], texts);
  const uint32_t program = Sequence(m_documentSequences[0]).Get(document);
  if (program >= m_programEnds.size()) {
    Fail(u"Program " + Decimal(program) + u" of document " + Decimal(document) +
         u" is not among the index's " + Decimal(m_programEnds.size()) + u" programs.");
  }
  // Ends are kept in bits and a program starts where the one before it ends. With the ends 24 and
  // 56, program 1 covers bytes 3 to 7.
  const size_t begin = program == 0 ? 0 : m_programEnds[program - 1] / 8;
  const size_t end = m_programEnds[program] / 8;
  if (begin > end || end > m_programs.size()) {
    Fail(u"Program " + Decimal(program) + u" spans bytes " + Decimal(begin) + u" to " +
         Decimal(end) + u" of a program area of " + Decimal(m_programs.size()) + u" bytes.");
  }

  fenk::CFENKString title;
  // A guess at the size, between 100 and 15000 codes: 20 texts reserve 300. The cap on the number
  // of texts keeps a long list from reserving too much; the title can still grow past it.
  title.reserve(std::max<size_t>(15 * std::min<size_t>(texts.size(), 1000), 100));
  fenk::CFENKString text;
  size_t pc = begin;
  const auto fail = [&](const char16_t* what) {
    Fail(u"Program " + Decimal(program) + u" " + what + u" at byte " + Decimal(pc - begin) + u".");
  };
  // Operands are fetched through here, also those of word and units, so this one test keeps a
  // cut-off instruction from reading into the next program.
  const auto byte = [&]() -> uint32_t {
    if (pc >= end) fail(u"ends inside an instruction");
    return m_programs[pc++];
  };
  const auto word = [&]() -> uint32_t {
    // The low byte is fetched in a statement of its own, because the two operands of | may be
    // evaluated in either order and both calls move pc.
    const uint32_t low = byte();
    return low | byte() << 8;
  };
  const auto units = [&]() {
    const uint32_t count = byte();
    std::u16string s;
    for (uint32_t i = 0; i < count; ++i) s.push_back(static_cast<char16_t>(word()));
    return s;
  };
  // The reference is to one shared buffer and holds until the next call, which overwrites it.
  const auto textAt = [&](uint32_t index) -> const fenk::CFENKString& {
    if (index >= texts.size()) fail(u"names a text beyond the document's list");
    GetText(texts[index], text);
    return text;
  };
  // Every addition to the title is checked against the longest title first.
  const auto makeRoom = [&](size_t count) {
    // The title never exceeds the maximum, because each addition passes here first; that is why
    // the subtraction cannot wrap.
    if (count > kMaxTitleLength - title.size()) fail(u"composes a title that is too long");
  };
  const auto append = [&](std::u16string_view part) {
    makeRoom(part.size());
    title.append(part);
  };
  // Puts number marks round a text that the title already holds, or holds in part. Take the title
  // "The cat sat", the text "cat", position 4 and an open mark of two codes: the mark goes in at
  // 4, the walk starts at 6 and matches up to 9, and the close mark goes in there. Codes of the
  // title that do not match are stepped over, so marks set earlier inside the text do no harm.
  const auto mark = [&](uint32_t index, uint32_t position) {
    const fenk::CFENKString& marked = textAt(index);
    if (position > title.size()) fail(u"marks a text past the end of the title");
    const std::u16string open = kNumberOpen + fenk::UnsignedToFENKDigits(index + 1);
    makeRoom(open.size());
    title.insert(position, open);
    // Walk the title and the text together from after the digits; the text
    // advances where its next code is the title's.
    size_t at = position + open.size();
    size_t matched = 0;
    while (matched < marked.size() && at < title.size()) {
      if (title[at] == marked[matched]) ++matched;
      ++at;
    }
    if (matched < marked.size()) {
      // The title ended before the whole text was found, so the rest is added. For the title "ab"
      // and the text "abc" at position 0, the "c" is appended and the close mark follows it.
      append(std::u16string_view(marked).substr(matched));
      at = title.size();
    }
    std::u16string close = open;
    close[0] = kNumberClose;
    makeRoom(close.size());
    title.insert(at, close);
  };

  while (pc < end) {
    const uint32_t opcode = byte();
    switch (opcode) {
      case 0:
        append(textAt(0));
        break;
      case 1:
        makeRoom(2);
        // The open bracket moves the whole title on by one code, which the positions of later mark
        // instructions have to count.
        title.insert(title.begin(), kBracketOpen);
        title.push_back(kBracketClose);
        break;
      case 2: {
        // Read before the test of marking, because pc has to move past the separator even when it
        // is not used.
        const std::u16string separator = units();
        if (!marking) {
          append(textAt(0));
          break;
        }
        for (uint32_t i = 0; i < texts.size(); ++i) {
          if (i == 1) {
            // For the texts A, B, C and a separator S this gives A, S between number marks, B, S,
            // C: only the first separator is marked.
            append(std::u16string(1, kNumberOpen) + separator + kNumberClose);
          } else if (i > 1) {
            append(separator);
          }
          append(textAt(i));
        }
        break;
      }
      case 3:
        append(units());
        break;
      case 4: {
        const uint32_t index = byte();
        // The index is read in its own statement, since the order in which arguments are evaluated
        // is not fixed. The mark is set for a plain title too: it may add missing codes of the
        // text, and later positions count the marks set so far.
        mark(index, byte());
        break;
      }
      case 5: {
        const uint32_t index = word();
        mark(index, word());
        break;
      }
      case 6:
      case 7: {
        const uint32_t index = opcode == 6 ? byte() : word();
        // A plain title leaves the whole part out, not just its marks, so RemoveMarks could not do
        // this afterwards. The operand has been read by now, which keeps pc at the next
        // instruction.
        if (!marking) break;
        const fenk::CFENKString part = textAt(index);
        append(std::u16string{kNumberOpen, kDigitZero} + part + kNumberClose + kDigitZero);
        break;
      }
      default:
        // An instruction of a later format: the title is what came before.
        pc = end;
        break;
    }
  }
  if (!marking) RemoveMarks(title);
  out = std::move(title);
}

void CPublicationDocumentTitlesIndex::GetTextsOfList(uint32_t item,
                                                     std::vector<fenk::CFENKString>& texts) {
  std::vector<uint32_t> values;
  GetListC(item, values);
  texts.clear();
  texts.reserve(values.size());
  for (const uint32_t value : values) {
    texts.emplace_back();
    // Two steps lead to each text: the list gives item numbers, and GetItemText turns an item into
    // a text number through the item text sequence.
    GetItemText(value, texts.back());
  }
}

void CPublicationDocumentTitlesIndex::GetValuePairs(
    uint32_t item, std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
  // One bounds sequence serves both value sequences, which run in parallel: position j in each
  // gives the two halves of one pair.
  const auto [from, to] = ListRange(item, m_pairSequences[0]);
  std::vector<uint32_t> volumes;
  std::vector<uint32_t> documents;
  Sequence(m_pairSequences[1]).GetRange(from, to - from, volumes);
  Sequence(m_pairSequences[2]).GetRange(from, to - from, documents);
  pairs.clear();
  pairs.reserve(volumes.size());
  for (size_t j = 0; j < volumes.size(); ++j) pairs.emplace_back(volumes[j], documents[j]);
}

bool CPublicationDocumentTitlesIndex::LocateDocument(uint32_t document, uint32_t& volume,
                                                     uint32_t& volumeDocument) const {
  const uint32_t walked = std::min<uint32_t>(m_walkBound, m_volumeCounts.size());
  uint64_t before = 0;
  for (uint32_t v = 0; v < walked; ++v) {
    const uint64_t total = before + m_volumeCounts[v];
    // With the counts 10, 0 and 5, document 12 passes the totals 10 and 10 and stops at 15, so it
    // is document 2 of volume 2. The strict comparison also passes over volumes without documents.
    // The totals are 64 bits wide so that adding up counts cannot wrap.
    if (total > document) {
      volume = v;
      volumeDocument = static_cast<uint32_t>(document - before);
      return true;
    }
    before = total;
  }
  return false;
}

uint32_t CPublicationDocumentTitlesIndex::GetVolumeDocumentCount(uint32_t volume) const {
  // The same bound as in LocateDocument, so a volume that the walk does not reach also reports no
  // documents.
  const uint32_t walked = std::min<uint32_t>(m_walkBound, m_volumeCounts.size());
  return volume < walked ? m_volumeCounts[volume] : 0;
}

}  // namespace ure
