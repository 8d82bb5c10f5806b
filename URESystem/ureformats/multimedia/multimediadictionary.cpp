#include "ureformats/multimedia/multimediadictionary.h"

#include <cstring>

#include "fenkbase/strings/fenktextcase.h"
#include "fenkbase/strings/plainfenktext.h"
#include "fenkbase/system/fenkconfiguration.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languageexceptions.h"
#include "fenkboimp/text/istringcompare.h"
#include "sgutil/streams/littleendian.h"
#include "sgutil/streams/streamposition.h"
#include "sgutil/text/hashbytes.h"
#include "ureformats/multimedia/multimediaexceptions.h"
#include "ureformats/multimedia/multimediafile.h"

namespace ure {

namespace {

constexpr uint32_t kEmptyBucket = 0xFFFFFFFF;
constexpr uint8_t kMoreInBucket = 0x80;
// A stored word may be wrapped in markup: two leading codes and one
// trailing code that are not part of it. The second code says how it is
// matched: without the query's attribute codes, and also in upper case.
constexpr char16_t kWordMarkup = 0xFBE4;
constexpr char16_t kIgnoresAttributes = 0xFA3D;
constexpr char16_t kIgnoresAttributesAndCase = 0xFA34;
// Words that collate equal are few in a real dictionary, and chains are
// short; a file whose words all collate equal, each far down a long chain,
// would otherwise have the search pass over millions of entries.
constexpr uint32_t kMaxEqualWords = 1024;
constexpr uint32_t kMaxPassedEntries = 1 << 16;

fenk::CFENKString Comparable(uint16_t language, const std::u16string& word) {
  return fenk::ToPlainFENKText(fenk::RemoveCharactersOfClass(language, word));
}

// -1 when the query collates before the stored word, +1 after, 0 equal.
int Collate(fenk::IStringCompare& collation, const fenk::CFENKString& query,
            const fenk::CFENKString& stored) {
  const uint16_t order = collation.Compare(query.data(), static_cast<uint32_t>(query.size()),
                                           stored.data(), static_cast<uint32_t>(stored.size()));
  return order == 1 ? -1 : order == 2 ? 1 : 0;
}

// Whether the stored word, with its markup, is the query itself.
bool MatchesExactly(uint16_t language, const std::u16string& query, const std::u16string& stored) {
  std::u16string wanted = query;
  if (stored.size() > 3 && stored[0] == kWordMarkup) {
    if (stored[1] == kIgnoresAttributes || stored[1] == kIgnoresAttributesAndCase) {
      std::erase_if(wanted, fenk::AllFenkAttributes);
    }
    if (stored[1] == kIgnoresAttributesAndCase) {
      if (fenk::IsFENKSystemInitialized()) {
        wanted = fenk::ToUpperFENK(wanted, language);
      } else {
        fenk::CFENKString upper(std::move(wanted));
        upper.MakeUpper(language);
        wanted = std::move(upper);
      }
    }
    return stored.compare(2, stored.size() - 3, wanted) == 0;
  }
  return stored == wanted;
}

}  // namespace

CMultimediaDictionary::CMultimediaDictionary(sgutil::TIRStream<char>& stream) : m_stream(stream) {
  ReadFile();
}

void CMultimediaDictionary::ReadFile() {
  multimediafile::TReader<CMultimediaInvalidDictionaryFormatException> reader(
      m_stream, u"multimediadictionary");
  uint8_t chunkCount = 0;
  reader.ReadStart(multimediafile::kDictionaryFileType, m_language, chunkCount);
  for (uint8_t chunk = 0; chunk < chunkCount; ++chunk) {
    const uint8_t tag = reader.Number<uint8_t>();
    const uint32_t length = reader.Number<uint32_t>();
    if (tag != 0) {
      reader.Skip(length);
      continue;
    }
    // The word chains run on behind the tables: this chunk is the last.
    reader.Number<uint32_t>();
    const uint32_t sorted = reader.Number<uint32_t>();
    if (sorted > reader.Remaining() / 4) reader.Corrupt();
    m_sorted.resize(sorted);
    for (uint32_t& entry : m_sorted) {
      const uint32_t bucket = reader.Number<uint16_t>();
      entry = bucket << 16 | reader.Number<uint16_t>();
    }
    const uint32_t buckets = reader.Number<uint32_t>();
    if (buckets > reader.Remaining() / 4) reader.Corrupt();
    m_buckets.resize(buckets);
    for (uint32_t& offset : m_buckets) offset = reader.Number<uint32_t>();
    m_entryAreaStart = m_stream.GetPosition();
    return;
  }
}

bool CMultimediaDictionary::SeekToBucket(uint32_t bucket) {
  if (bucket >= m_buckets.size() || m_buckets[bucket] == kEmptyBucket) return false;
  const int64_t position = m_entryAreaStart + m_buckets[bucket];
  if (position >= int64_t{m_stream.GetLength()}) return false;
  sgutil::SeekToPosition(m_stream, position);
  return true;
}

bool CMultimediaDictionary::ReadBytes(uint32_t count, std::string* bytes) {
  const uint32_t position = m_stream.GetPosition();
  if (count > m_stream.GetLength() - position) return false;
  if (bytes == nullptr) {
    sgutil::SeekToPosition(m_stream, int64_t{position} + count);
    return true;
  }
  bytes->resize(count);
  return m_stream.Read(bytes->data(), count) == count;
}

uint32_t CMultimediaDictionary::Lookup(const std::u16string& word,
                                       std::vector<std::pair<uint32_t, uint32_t>>& results) {
  const std::lock_guard guard(m_lock);
  // Without buckets nothing is stored.
  if (m_buckets.empty()) return 0;
  std::string wanted(word.size() * 2, '\0');
  for (std::size_t i = 0; i < word.size(); ++i) {
    wanted[2 * i] = static_cast<char>(word[i] & 0xFF);
    wanted[2 * i + 1] = static_cast<char>(word[i] >> 8);
  }
  const uint32_t bucket =
      sgutil::HashBytes(wanted.data(), wanted.size()) % static_cast<uint32_t>(m_buckets.size());
  if (!SeekToBucket(bucket)) return 0;
  std::string header(5, '\0');
  std::string stored;
  // Each entry moves forward, and the end of the stream ends the chain.
  while (ReadBytes(5, &header)) {
    const auto flags = static_cast<uint8_t>(header[0]);
    const uint32_t length = sgutil::LoadLittleEndian<uint32_t>(
        reinterpret_cast<const unsigned char*>(header.data()) + 1);
    const bool same = length == wanted.size();
    if (!ReadBytes(length, same ? &stored : nullptr)) return 0;
    std::string count;
    if (!ReadBytes(1, &count)) return 0;
    const uint32_t pairs = static_cast<uint8_t>(count[0]);
    if (same && stored == wanted) {
      std::string bytes;
      if (!ReadBytes(pairs * 8, &bytes)) return 0;
      const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
      for (uint32_t i = 0; i < pairs; ++i) {
        results.emplace_back(sgutil::LoadLittleEndian<uint32_t>(raw + 8 * i),
                             sgutil::LoadLittleEndian<uint32_t>(raw + 8 * i + 4));
      }
      return pairs;
    }
    if ((flags & kMoreInBucket) == 0 || !ReadBytes(pairs * 8, nullptr)) return 0;
  }
  return 0;
}

bool CMultimediaDictionary::GetWord(uint32_t position, std::u16string& word) {
  const std::lock_guard guard(m_lock);
  return ReadSortedWord(position, word);
}

bool CMultimediaDictionary::ReadSortedWord(uint32_t position, std::u16string& word,
                                           uint32_t* budget) {
  if (position >= m_sorted.size() || !SeekToBucket(m_sorted[position] >> 16)) return false;
  std::string header(5, '\0');
  std::string count;
  for (uint32_t passed = m_sorted[position] & 0xFFFF;; --passed) {
    if (!ReadBytes(5, &header)) return false;
    const uint32_t length = sgutil::LoadLittleEndian<uint32_t>(
        reinterpret_cast<const unsigned char*>(header.data()) + 1);
    if (passed == 0) {
      std::string bytes;
      if (!ReadBytes(length, &bytes)) return false;
      word.assign(bytes.size() / 2, u'\0');
      for (std::size_t i = 0; i < word.size(); ++i) {
        word[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                        static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
      }
      return true;
    }
    if (budget != nullptr) {
      if (*budget == 0) return false;
      --*budget;
    }
    if (!ReadBytes(length, nullptr) || !ReadBytes(1, &count) ||
        !ReadBytes(static_cast<uint8_t>(count[0]) * 8u, nullptr)) {
      return false;
    }
  }
}

fenk::IStringCompare* CMultimediaDictionary::Collation() {
  // The language index comes from the file: one the FENK system does not
  // have gives no collation rather than its error.
  try {
    if (fenk::CFENKSystemObjectsProvider::GetLanguageCharacterInfo(m_language) == nullptr) {
      return nullptr;
    }
    return fenk::CFENKSystemObjectsProvider::GetStringCompare(m_language);
  } catch (const fenk::CInvalidLanguageIndexException&) {
    // An unknown language has no collation.
  } catch (const fenk::CFENKConfigurationInvalidException&) {
    // A damaged configuration has no collation.
  }
  return nullptr;
}

uint32_t CMultimediaDictionary::FindWord(const std::u16string& word) {
  const std::lock_guard guard(m_lock);
  const auto count = static_cast<uint32_t>(m_sorted.size());
  if (count == 0) return 0;
  fenk::IStringCompare* collation = Collation();
  if (collation == nullptr) return 0;
  const fenk::CFENKString query = Comparable(m_language, word);
  // A word that cannot be read compares as the empty word.
  std::u16string stored;
  const auto compare = [&](uint32_t position, uint32_t* budget = nullptr) {
    stored.clear();
    ReadSortedWord(position, stored, budget);
    return Collate(*collation, query, Comparable(m_language, stored));
  };
  uint32_t low = 0;
  uint32_t high = count;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (compare(middle) <= 0) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  // Of the words that collate equal, one that is the query itself wins.
  const uint32_t end = count - low > kMaxEqualWords ? low + kMaxEqualWords : count;
  uint32_t budget = kMaxPassedEntries;
  for (uint32_t i = low + 1; i < end && compare(i, &budget) == 0 && budget != 0; ++i) {
    if (MatchesExactly(m_language, word, stored)) return i;
  }
  return low;
}

}  // namespace ure
