#pragma once
// CIndexedWordInfoSet: the library's word list, sections 1 and 2 of the
// library index file (layout in docs/formats/wordlist.md). Section 1 holds
// every indexed word in the collation order of the index's language, each
// with a count and the bit position of its occurrence list in section 2.
// Words are stored in groups: a group table points at each group's first
// record; a record (a bit record of the section's descriptors) is followed
// by the word's new code units, compressed with the section's codec; the
// following words of a group share a beginning with the word before them
// (front coding) and predict their list lengths from a per-group formula.
//
// Section 1 is held in memory, each part read from the file the first time
// a look-up reaches it; occurrence lists are read from the file when asked
// for. Finding a word is a halving search over sort keys of the
// language's collation (from the FENK system, taken on the first search).
//
// The sections come from a file: records, texts and lists must lie inside
// their sections, a word has at most 511 code units, and a front-coded
// word keeps at most the previous word. Damage throws
// CIndexedWordInfoDataFormatException from the operation that meets it.
// Not thread-safe: the cached word and the file's shared position change.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgcodec/icodecdecompressor.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"
#include "ureformats/libraryindex/ientrycleaner.h"
#include "ureformats/occurrences/ioccurrenceinfo.h"
#include "ureformats/occurrences/recorddecoder.h"

namespace fenk {
class IStringCompare;
}

namespace ure {

namespace internal {
class COccurrenceSection;
}

SG_DECLARE_EXCEPTION(CIndexedWordInfoDataFormatException, sgutil::CFormatException);

class IIndexedWordInfoSet {
 public:
  virtual ~IIndexedWordInfoSet() = default;

  virtual uint16_t GetLanguage() const = 0;
  virtual uint32_t GetWordCount() const = 0;
  // A new cursor over the word's occurrence list. Word indexes given to
  // GetOccurrences, GetWord and GetCount must be below the word count (else
  // sgutil::CLogicException).
  virtual sgutil::TMngPointer<IOccurrenceInfo> GetOccurrences(uint32_t word) = 0;
  virtual fenk::CFENKString GetWord(uint32_t word) = 0;
  // The first word that does not order before the text, with exact set when
  // the collation finds the two equal; past the last word, count - 1 (0 for
  // an empty list) with exact false.
  virtual uint32_t FindWord(const fenk::CFENKString& text, bool& exact) = 0;
  // Looks the word up as typed and then in the cleaner's plainer forms
  // until one is in the list; true, with its index, when one is.
  virtual bool FindCleanedWord(const fenk::CFENKString& word, const IEntryCleaner& cleaner,
                               uint32_t& index) = 0;
  // True, with its index, when the collation finds the text in the list.
  virtual bool FindExactWord(const fenk::CFENKString& text, uint32_t& index) = 0;
  virtual uint32_t GetCount(uint32_t word) = 0;
};

class CIndexedWordInfoSet : public IIndexedWordInfoSet {
 public:
  // Word texts are at most this many code units.
  static constexpr uint32_t kMaxWordLength = 511;

  // Reads the head of section 1 (at its file position; the rest as look-ups
  // reach it) and the head of section 2 (at its offset counted from the end
  // of the file header). A section 1 of length 0 makes a list without
  // words. Throws CIndexedWordInfoDataFormatException for a section 1
  // outside the file, another section 1 version, damaged headers,
  // descriptors that lie outside their sections and a group table that
  // cannot hold wordCount words;
  // CRecordDescriptorFormatException for malformed descriptors. Errors of
  // the buffer and of the codec services propagate.
  CIndexedWordInfoSet(const sgutil::TMngPointer<sgutil::IStreamBuffer>& file, uint32_t position1,
                      uint32_t length1, uint16_t language, uint32_t wordCount, uint32_t offset2,
                      uint32_t length2);
  ~CIndexedWordInfoSet() override;
  CIndexedWordInfoSet(const CIndexedWordInfoSet&) = delete;
  CIndexedWordInfoSet& operator=(const CIndexedWordInfoSet&) = delete;

  uint16_t GetLanguage() const override { return m_language; }
  uint32_t GetWordCount() const override { return m_wordCount; }
  sgutil::TMngPointer<IOccurrenceInfo> GetOccurrences(uint32_t word) override;
  fenk::CFENKString GetWord(uint32_t word) override;
  uint32_t FindWord(const fenk::CFENKString& text, bool& exact) override;
  bool FindCleanedWord(const fenk::CFENKString& word, const IEntryCleaner& cleaner,
                       uint32_t& index) override;
  bool FindExactWord(const fenk::CFENKString& text, uint32_t& index) override;
  uint32_t GetCount(uint32_t word) override;

  // The bit range of the word's occurrence list in section 2.
  void GetOccurrenceListRange(uint32_t word, uint64_t& start, uint64_t& length);

 private:
  // A decoded word.
  struct SWord {
    uint32_t listStart = 0;
    uint32_t count = 0;
    std::array<char16_t, kMaxWordLength + 1> text{};
    uint32_t textLength = 0;
    uint32_t listBase = 0;
    uint32_t listFactor = 0;
    uint64_t end = 0;
  };

  void CheckIndex(uint32_t word) const;
  // Reads the blocks of section 1 that hold bytes first to end (as far as
  // the section goes) and have not been read.
  void Load(uint64_t first, uint64_t end);
  // The bit position of the group's first record, from the group table.
  uint32_t GroupStart(uint32_t group);
  void DecodeWord(uint32_t word, SWord& out);
  // The first word of a group; the word after the one decoded last.
  void DecodeGroupHead(uint32_t group, SWord& out);
  void DecodeFollowing(SWord& out);
  // The sort key of a group's first word: kept once computed, or computed
  // into the scratch buffer (kSortKeyBytes) when the keys are not kept.
  const uint8_t* GroupHeadKey(uint32_t group, uint8_t* scratch, uint32_t& length);
  const SWord& CachedWord(uint32_t word);
  // Decodes the record at the bit position into m_values; returns its
  // length.
  uint32_t ReadRecord(const CRecordDecoder& descriptor, uint64_t position);
  // Decompresses count code units from the bit position to the text;
  // returns the position after them.
  uint64_t ReadText(uint64_t position, char16_t* text, uint32_t count);
  fenk::IStringCompare& Collation();
  // True when the word orders before the query: by sort keys, then the
  // collation, then the code units (the shorter first).
  bool CompareWords(const SWord& word, const uint8_t* wordKey, uint32_t wordKeyLength,
                    const fenk::CFENKString& query, const uint8_t* queryKey,
                    uint32_t queryKeyLength);

  sgutil::TMngPointer<sgutil::IStreamBuffer> m_file;
  uint16_t m_language;
  uint32_t m_wordCount;
  // Section 1 and zero bytes after it for the record and codec read-ahead;
  // m_sectionSize counts both. The section is read in blocks, each the
  // first time a look-up reaches it (m_loaded).
  static constexpr uint32_t kBlockBytes = 4096;
  std::unique_ptr<uint8_t[]> m_section;
  uint32_t m_sectionSize = 0;
  uint32_t m_position1 = 0;
  std::vector<bool> m_loaded;
  // The bytes the codec may read past the bits it is given.
  uint32_t m_inputExtraBytes = 0;
  uint64_t m_sectionBits = 0;
  uint32_t m_groupWidth = 0;
  uint32_t m_groupSize = 1;
  uint32_t m_groupCount = 0;
  uint64_t m_groupTable = 0;
  std::unique_ptr<CRecordDecoder> m_firstDescriptor;
  std::unique_ptr<CRecordDecoder> m_followingDescriptor;
  sgutil::TMngPointer<sgcodec::ICODECDecompressor> m_decompressor;
  std::vector<uint8_t> m_textBytes;
  std::unique_ptr<internal::COccurrenceSection> m_lists;
  fenk::IStringCompare* m_collation = nullptr;

  std::unique_ptr<SWord> m_cached;
  int64_t m_cachedIndex = -1;
  std::unique_ptr<SWord> m_probe;
  // The groups' first words' sort keys, kSortKeyBytes each, and their
  // lengths (kNoHeadKey until computed); made on the first search, and only
  // for a list of at most kMaxKeptHeadKeys groups that has a byte of
  // section 1 for each (a damaged word count with a group table of 0-bit
  // entries must not claim gigabytes here).
  static constexpr uint8_t kNoHeadKey = 0xFF;
  static constexpr uint32_t kMaxKeptHeadKeys = 1u << 18;
  std::unique_ptr<uint8_t[]> m_headKeys;
  std::vector<uint8_t> m_headKeyLengths;
  std::array<uint32_t, 256> m_values{};
};

}  // namespace ure
