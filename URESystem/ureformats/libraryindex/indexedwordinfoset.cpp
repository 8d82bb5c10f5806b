#include "ureformats/libraryindex/indexedwordinfoset.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/text/istringcompare.h"
#include "sgutil/streams/littleendian.h"
#include "sgutil/streams/stream.h"
#include "ureformats/internal/occurrencesection.h"
#include "ureformats/internal/sectionbits.h"
#include "ureformats/internal/sectioncodec.h"
#include "ureformats/occurrences/occurrencedecoder.h"
#include "ureformats/publication/chunkdirectory.h"
#include "ureformats/publication/urefileheader.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr uint8_t kWordInfoVersion = 1;
constexpr uint32_t kWordInfoHeaderSize = 17;
constexpr uint32_t kFirstWordFields = 5;
constexpr uint32_t kFollowingWordFields = 4;
// Sort keys are built into buffers of this many bytes.
constexpr uint32_t kSortKeyBytes = 32;
// Zero bytes kept after section 1: a record's window and the decoder's
// read-ahead, and the codec's input read-ahead.
constexpr uint32_t kPadding = CRecordDecoder::kWindowBytes + CRecordDecoder::kReadAheadBytes;
// The most bytes a codec may read or write beyond what it is given.
constexpr uint32_t kMaxCodecExtra = 4096;
constexpr uint32_t kMaxPadding = kPadding + kMaxCodecExtra + 8;
// The bits a text is first decoded from, with 32 more for each code unit.
constexpr uint32_t kTextWindowBits = 256;

[[noreturn]] void WordInfoThrowMalformed(const std::u16string& what) {
  throw CIndexedWordInfoDataFormatException(what, u"indexedwordinfoset", __LINE__);
}

// Orders two byte strings: negative, 0 or positive; over the shorter
// length, then the shorter first.
int CompareBytes(const uint8_t* a, uint32_t countA, const uint8_t* b, uint32_t countB) {
  const int c = std::memcmp(a, b, std::min(countA, countB));
  if (c != 0) return c;
  return countA < countB ? -1 : (countA > countB ? 1 : 0);
}

// Remembers the index of the last cleaned form that was found.
class CCleanedWordNotifier : public IEntryCleaner::ICleanEnoughNotifier {
 public:
  explicit CCleanedWordNotifier(CIndexedWordInfoSet& words) : m_words(words) {}
  bool IsCleanEnough(const fenk::CFENKString& entry) override {
    return m_words.FindExactWord(entry, m_index);
  }
  uint32_t GetIndex() const { return m_index; }

 private:
  CIndexedWordInfoSet& m_words;
  uint32_t m_index = 0;
};

}  // namespace

CIndexedWordInfoSet::CIndexedWordInfoSet(const sgutil::TMngPointer<sgutil::IStreamBuffer>& file,
                                         uint32_t position1, uint32_t length1, uint16_t language,
                                         uint32_t wordCount, uint32_t offset2, uint32_t length2)
    : m_file(file),
      m_language(language),
      m_wordCount(length1 == 0 ? 0 : wordCount),
      m_cached(std::make_unique<SWord>()),
      m_probe(std::make_unique<SWord>()) {
  if (length1 == 0) return;
  // The section is read a block at a time as the look-ups first reach it:
  // a query reaches a few dozen blocks, and reading the whole of it into
  // fresh memory cost a library's first query more than the query. The
  // memory has room for the largest read-ahead a codec may claim, and only
  // that padding is cleared here.
  internal::CheckSectionBounds(*file, position1, length1, &WordInfoThrowMalformed);
  m_position1 = position1;
  m_sectionBits = uint64_t{length1} * 8;
  m_section = std::make_unique_for_overwrite<uint8_t[]>(size_t{length1} + kMaxPadding);
  std::memset(m_section.get() + length1, 0, kMaxPadding);
  m_loaded.assign((length1 + kBlockBytes - 1) / kBlockBytes, false);
  Load(0, kWordInfoHeaderSize);
  if (m_section[0] != kWordInfoVersion) {
    WordInfoThrowMalformed(
        u"Word info decoder has encountered word info data of a different version.");
  }
  if (length1 < kWordInfoHeaderSize)
    WordInfoThrowMalformed(u"The word list's header is cut short.");
  Load(0, kWordInfoHeaderSize + sgutil::LoadU16(m_section.get() + 1) +
              sgutil::LoadU16(m_section.get() + 3) +
              uint64_t{sgutil::LoadU32(m_section.get() + 5)} +
              sgutil::LoadU32(m_section.get() + 9));
  const uint8_t* header = m_section.get();
  const uint64_t l1 = sgutil::LoadU16(header + 1);
  const uint64_t l2 = sgutil::LoadU16(header + 3);
  const uint64_t l3 = sgutil::LoadU32(header + 5);
  const uint64_t l4 = sgutil::LoadU32(header + 9);
  m_groupWidth = header[15];
  m_groupSize = header[16];
  if (m_groupSize == 0) WordInfoThrowMalformed(u"The word list has groups of 0 words.");
  if (m_groupWidth > 32) {
    WordInfoThrowMalformed(u"The word list's group table entries are " + Decimal(m_groupWidth) +
                           u" bits wide.");
  }
  if (l1 + l2 + l3 + l4 > length1 - kWordInfoHeaderSize) {
    WordInfoThrowMalformed(
        u"The word list's descriptor and codec blocks run past the section's end.");
  }
  m_groupTable = 8 * (kWordInfoHeaderSize + l1 + l2 + l3 + l4);
  const uint64_t groups = (uint64_t{m_wordCount} + m_groupSize - 1) / m_groupSize;
  m_groupCount = static_cast<uint32_t>(groups);
  if (groups * m_groupWidth > m_sectionBits - m_groupTable) {
    WordInfoThrowMalformed(u"The word list's group table of " + Decimal(groups) +
                           u" groups runs past the section's end.");
  }

  const auto descriptor = [&](uint64_t at, uint64_t size, uint32_t fields) {
    CChunkStream stream(std::vector<uint8_t>(header + at, header + at + size));
    auto loaded = std::make_unique<CRecordDecoder>(stream, 0);
    if (loaded->GetFieldCount() < fields) {
      WordInfoThrowMalformed(u"A word record descriptor has " + Decimal(loaded->GetFieldCount()) +
                             u" fields where " + Decimal(fields) + u" are needed.");
    }
    return loaded;
  };
  m_firstDescriptor = descriptor(kWordInfoHeaderSize, l1, kFirstWordFields);
  m_followingDescriptor = descriptor(kWordInfoHeaderSize + l1, l2, kFollowingWordFields);
  m_decompressor =
      internal::MakeSectionDecompressor(header + kWordInfoHeaderSize + l1 + l2 + l3,
                                        static_cast<uint32_t>(l4), &WordInfoThrowMalformed);
  uint32_t inputGranule = 0;
  uint32_t inputExtra = 0;
  uint32_t outputGranule = 0;
  uint32_t outputExtra = 0;
  m_decompressor->GetBufferRequirements(inputGranule, inputExtra, outputGranule, outputExtra);
  if (inputExtra / 8 > kMaxCodecExtra || outputExtra > kMaxCodecExtra) {
    WordInfoThrowMalformed(u"The word list's codec needs more room than a word list gives it.");
  }
  m_sectionSize = length1 + kPadding + inputExtra / 8 + 8;
  m_inputExtraBytes = inputExtra / 8 + 8;
  m_textBytes.assign(2 * size_t{kMaxWordLength + 1} + outputExtra + 8, 0);

  if (uint64_t{CUREFileHeader::GetHeaderSize()} + offset2 > 0xFFFFFFFFu) {
    WordInfoThrowMalformed(u"The word occurrence lists lie past the largest file position.");
  }
  m_lists = std::make_unique<internal::COccurrenceSection>(
      *file, CUREFileHeader::GetHeaderSize() + offset2, length2, &WordInfoThrowMalformed);
}

CIndexedWordInfoSet::~CIndexedWordInfoSet() = default;

void CIndexedWordInfoSet::CheckIndex(uint32_t word) const {
  if (word >= m_wordCount) {
    SG_THROW(sgutil::CLogicException, u"Word " + Decimal(word) + u" is not below the word count " +
                                          Decimal(m_wordCount) + u".");
  }
}

void CIndexedWordInfoSet::Load(uint64_t first, uint64_t end) {
  const uint64_t length = m_sectionBits / 8;
  end = std::min(end, length);
  if (first >= end) return;
  const auto last = static_cast<uint32_t>((end - 1) / kBlockBytes);
  for (auto block = static_cast<uint32_t>(first / kBlockBytes); block <= last; ++block) {
    if (m_loaded[block]) continue;
    // The blocks not yet read up to the next one read, in one read.
    uint32_t run = block;
    while (run < last && !m_loaded[run + 1]) ++run;
    const uint32_t from = block * kBlockBytes;
    const auto to = static_cast<uint32_t>(std::min(uint64_t{run + 1} * kBlockBytes, length));
    sgutil::TStream<char> stream(m_file.Get());
    if (!SeekTo(stream, uint64_t{m_position1} + from) ||
        !ReadExactly(stream, m_section.get() + from, to - from)) {
      WordInfoThrowMalformed(u"The word list's bytes " + Decimal(from) + u" to " + Decimal(to) +
                             u" could not be read.");
    }
    for (uint32_t k = block; k <= run; ++k) m_loaded[k] = true;
    block = run;
  }
}

uint32_t CIndexedWordInfoSet::GroupStart(uint32_t group) {
  const uint64_t entry = m_groupTable + uint64_t{group} * m_groupWidth;
  Load(entry / 8, entry / 8 + 8);
  internal::CSectionBits bits(m_section.get(), static_cast<uint32_t>(m_sectionBits / 8),
                              &WordInfoThrowMalformed);
  return bits.ReadAt(entry, m_groupWidth);
}

uint32_t CIndexedWordInfoSet::ReadRecord(const CRecordDecoder& descriptor, uint64_t position) {
  if (position > m_sectionBits) {
    WordInfoThrowMalformed(u"A word record at bit " + Decimal(position) +
                           u" lies past the section's end.");
  }
  // A record lies within the window from its first byte, and the decoder
  // reads a few bytes past it.
  Load(position / 8, position / 8 + kPadding);
  uint32_t tagLength = 0;
  uint32_t fieldsWidth = 0;
  const auto bit = static_cast<uint32_t>(position);
  const uint32_t kind = descriptor.DecodeTag(m_section.get(), bit, tagLength, fieldsWidth);
  if (tagLength + fieldsWidth > m_sectionBits - position) {
    WordInfoThrowMalformed(u"A word record at bit " + Decimal(position) +
                           u" runs past the section's end.");
  }
  descriptor.DecodeFields(kind, m_values.data(), m_section.get(), bit + tagLength);
  return tagLength + fieldsWidth;
}

uint64_t CIndexedWordInfoSet::ReadText(uint64_t position, char16_t* text, uint32_t count) {
  if (count == 0) return position;
  const uint32_t capacity = 2 * count;
  uint32_t end = 0;
  uint32_t written = 0;
  // The codec is first given the bits of a window as long as a text
  // usually takes (and reads ahead into bytes loaded with it); a text that
  // is not complete within the window, or whose bits the codec refuses
  // there, is decoded again from the whole rest of the section.
  const uint64_t window =
      std::min(uint64_t{kTextWindowBits} + 32 * uint64_t{count}, m_sectionBits - position);
  if (window < m_sectionBits - position) {
    Load(position / 8, (position + window) / 8 + m_inputExtraBytes);
    try {
      written = m_decompressor->Decompress(m_textBytes.data(), capacity, m_section.get(),
                                           static_cast<uint32_t>(position),
                                           static_cast<uint32_t>(window), end);
    } catch (const sgutil::CException&) {
      written = 0;
    }
  }
  if (written != capacity || end > position + window) {
    Load(position / 8, m_sectionBits / 8);
    written = m_decompressor->Decompress(m_textBytes.data(), capacity, m_section.get(),
                                         static_cast<uint32_t>(position),
                                         static_cast<uint32_t>(m_sectionBits - position), end);
  }
  // The codec stops once the text is complete or its bits end: a text that
  // decodes to another length, or whose codes run past the section, is
  // damaged.
  if (written != capacity || end > m_sectionBits) {
    WordInfoThrowMalformed(u"A word text of " + Decimal(count) + u" code units at bit " +
                           Decimal(position) + u" does not decode to that length.");
  }
  for (uint32_t k = 0; k < count; ++k) {
    text[k] = static_cast<char16_t>(sgutil::LoadU16(&m_textBytes[2 * size_t{k}]));
  }
  return end;
}

void CIndexedWordInfoSet::DecodeGroupHead(uint32_t group, SWord& out) {
  uint64_t position = GroupStart(group);
  position += ReadRecord(*m_firstDescriptor, position);
  out.textLength = m_values[0];
  out.count = m_values[1];
  out.listStart = m_values[2];
  out.listBase = m_values[3];
  out.listFactor = m_values[4];
  if (out.textLength > kMaxWordLength) {
    WordInfoThrowMalformed(u"A word of " + Decimal(out.textLength) +
                           u" code units is longer than a word can be.");
  }
  out.end = ReadText(position, out.text.data(), out.textLength);
  out.text[out.textLength] = 0;
}

void CIndexedWordInfoSet::DecodeFollowing(SWord& out) {
  uint64_t position = out.end;
  position += ReadRecord(*m_followingDescriptor, position);
  const uint32_t prefix = m_values[0];
  const uint32_t added = m_values[1];
  // The previous list's length as predicted, corrected; 32-bit
  // arithmetic as the writer computed it.
  out.listStart += out.listFactor * out.count + out.listBase + m_values[3];
  out.count = m_values[2];
  if (prefix > out.textLength + 1) {
    WordInfoThrowMalformed(u"A word keeps " + Decimal(prefix) +
                           u" code units less one of a "
                           u"previous word of " +
                           Decimal(out.textLength) + u".");
  }
  const uint32_t kept = prefix == 0 ? 0 : out.textLength + 1 - prefix;
  if (added > kMaxWordLength - kept) {
    WordInfoThrowMalformed(u"A word of " + Decimal(uint64_t{kept} + added) +
                           u" code units is longer than a word can be.");
  }
  out.end = ReadText(position, out.text.data() + kept, added);
  out.textLength = kept + added;
  out.text[out.textLength] = 0;
}

void CIndexedWordInfoSet::DecodeWord(uint32_t word, SWord& out) {
  DecodeGroupHead(word / m_groupSize, out);
  for (uint32_t rank = word % m_groupSize; rank > 0; --rank) DecodeFollowing(out);
}

const CIndexedWordInfoSet::SWord& CIndexedWordInfoSet::CachedWord(uint32_t word) {
  CheckIndex(word);
  if (m_cachedIndex != word) {
    m_cachedIndex = -1;
    DecodeWord(word, *m_cached);
    m_cachedIndex = word;
  }
  return *m_cached;
}

fenk::CFENKString CIndexedWordInfoSet::GetWord(uint32_t word) {
  const SWord& decoded = CachedWord(word);
  return fenk::CFENKString(decoded.text.data(), decoded.textLength);
}

uint32_t CIndexedWordInfoSet::GetCount(uint32_t word) { return CachedWord(word).count; }

void CIndexedWordInfoSet::GetOccurrenceListRange(uint32_t word, uint64_t& start, uint64_t& length) {
  const SWord& decoded = CachedWord(word);
  start = decoded.listStart;
  const uint64_t sectionBits = m_lists->GetBitLength();
  uint64_t end = 0;
  if (word + 1 == m_wordCount) {
    end = sectionBits;
  } else if (word % m_groupSize + 1 < m_groupSize) {
    ReadRecord(*m_followingDescriptor, decoded.end);
    end = start + uint32_t(decoded.listFactor * decoded.count + decoded.listBase + m_values[3]);
  } else {
    ReadRecord(*m_firstDescriptor, GroupStart(word / m_groupSize + 1));
    end = m_values[2];
  }
  if (start > end || end > sectionBits) {
    WordInfoThrowMalformed(u"The occurrence list of word " + Decimal(word) + u" from bit " +
                           Decimal(start) + u" to bit " + Decimal(end) +
                           u" does not lie inside its section of " + Decimal(sectionBits) +
                           u" bits.");
  }
  length = end - start;
}

sgutil::TMngPointer<IOccurrenceInfo> CIndexedWordInfoSet::GetOccurrences(uint32_t word) {
  uint64_t start = 0;
  uint64_t length = 0;
  GetOccurrenceListRange(word, start, length);
  return m_lists->Open(m_file, start, length, COccurrenceDecoder::kWordList);
}

fenk::IStringCompare& CIndexedWordInfoSet::Collation() {
  if (m_collation == nullptr) {
    m_collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(m_language);
    if (m_collation == nullptr) {
      SG_THROW(sgutil::CResourceException,
               u"The FENK system has no collation of language " + Decimal(m_language) + u".");
    }
  }
  return *m_collation;
}

bool CIndexedWordInfoSet::CompareWords(const SWord& word, const uint8_t* wordKey,
                                       uint32_t wordKeyLength, const fenk::CFENKString& query,
                                       const uint8_t* queryKey, uint32_t queryKeyLength) {
  const int keys = CompareBytes(wordKey, wordKeyLength, queryKey, queryKeyLength);
  if (keys != 0) return keys < 0;
  // Equal keys: the collation, then the code units.
  const uint32_t queryLength = static_cast<uint32_t>(query.size());
  const uint16_t order =
      Collation().Compare(word.text.data(), word.textLength, query.data(), queryLength);
  if (order != 0) return order == 1;
  const uint32_t common = std::min(word.textLength, queryLength);
  for (uint32_t k = 0; k < common; ++k) {
    if (word.text[k] != query[k]) return word.text[k] < query[k];
  }
  return word.textLength < queryLength;
}

const uint8_t* CIndexedWordInfoSet::GroupHeadKey(uint32_t group, uint8_t* scratch,
                                                 uint32_t& length) {
  const bool keep = m_groupCount <= kMaxKeptHeadKeys && m_groupCount <= m_sectionSize;
  if (keep && m_headKeyLengths.empty()) {
    m_headKeyLengths.assign(m_groupCount, kNoHeadKey);
    // Only the bytes of the keys computed are ever read.
    m_headKeys = std::make_unique_for_overwrite<uint8_t[]>(size_t{m_groupCount} * kSortKeyBytes);
  }
  uint8_t* key = keep ? m_headKeys.get() + size_t{group} * kSortKeyBytes : scratch;
  if (!keep || m_headKeyLengths[group] == kNoHeadKey) {
    DecodeGroupHead(group, *m_probe);
    length = std::min(
        Collation().GetSortKey(m_probe->text.data(), m_probe->textLength, key, kSortKeyBytes),
        kSortKeyBytes);
    if (!keep) return key;
    m_headKeyLengths[group] = static_cast<uint8_t>(length);
  }
  length = m_headKeyLengths[group];
  return key;
}

uint32_t CIndexedWordInfoSet::FindWord(const fenk::CFENKString& text, bool& exact) {
  exact = false;
  if (m_wordCount == 0) return 0;
  fenk::IStringCompare& collation = Collation();
  uint8_t queryKey[kSortKeyBytes];
  uint8_t wordKey[kSortKeyBytes];
  const uint32_t textLength = static_cast<uint32_t>(text.size());
  const uint32_t queryKeyLength =
      collation.GetSortKey(text.data(), textLength, queryKey, kSortKeyBytes);
  // The list is in order, so the first word that does not order before the
  // text is found in two steps: the first group whose first word does not
  // (halving over the groups' first words, whose sort keys are kept once
  // computed; a first word is decoded only when its key ties with the
  // text's), then the words of the group before it, one after another.
  uint32_t low = 0;
  uint32_t high = m_groupCount;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    uint32_t headKeyLength = 0;
    const uint8_t* headKey = GroupHeadKey(middle, wordKey, headKeyLength);
    const int keys = CompareBytes(headKey, headKeyLength, queryKey, queryKeyLength);
    bool before = keys < 0;
    if (keys == 0) {
      DecodeGroupHead(middle, *m_probe);
      before = CompareWords(*m_probe, headKey, headKeyLength, text, queryKey, queryKeyLength);
    }
    if (before) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  uint32_t found = 0;
  if (low == 0) {
    DecodeGroupHead(0, *m_probe);
  } else {
    // The group before starts with a word that orders before the text; its
    // first word that does not is the one found, else the next group's
    // first (past the end: the last word, not exact).
    const uint32_t first = (low - 1) * m_groupSize;
    const auto last =
        static_cast<uint32_t>(std::min<uint64_t>(m_wordCount, uint64_t{first} + m_groupSize));
    found = last;
    DecodeGroupHead(low - 1, *m_probe);
    for (uint32_t word = first + 1; word < last; ++word) {
      DecodeFollowing(*m_probe);
      const uint32_t wordKeyLength =
          collation.GetSortKey(m_probe->text.data(), m_probe->textLength, wordKey, kSortKeyBytes);
      if (!CompareWords(*m_probe, wordKey, wordKeyLength, text, queryKey, queryKeyLength)) {
        found = word;
        break;
      }
    }
    if (found == last) {
      if (found == m_wordCount) return m_wordCount - 1;
      DecodeGroupHead(low, *m_probe);
    }
  }
  exact =
      collation.Compare(text.data(), textLength, m_probe->text.data(), m_probe->textLength) == 0;
  return found;
}

bool CIndexedWordInfoSet::FindExactWord(const fenk::CFENKString& text, uint32_t& index) {
  bool exact = false;
  index = FindWord(text, exact);
  return exact;
}

bool CIndexedWordInfoSet::FindCleanedWord(const fenk::CFENKString& word,
                                          const IEntryCleaner& cleaner, uint32_t& index) {
  CCleanedWordNotifier notifier(*this);
  if (!cleaner.IsCleanEnough(word, notifier)) return false;
  index = notifier.GetIndex();
  return true;
}

}  // namespace ure
