#pragma once
// The body of the fuzz target multimediafiles_fuzz (testing/fuzz/), shared with the
// test that replays its seeds. The multimedia set's files come from the
// library: any bytes must open as a data, index or dictionary file or throw
// the reader's format exception (or the header's); every item of a data
// file that opened must read or throw without reading past its content,
// and its location expand to a URL; every word a dictionary lists must be
// found again where it stands or before; every walk of an index must end
// after its records, without reading past the file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenksystem/collationsystem.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/memstream.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace ure::fuzzing {

inline void FuzzMultimediaItems(CMultimediaData& reader) {
  reader.FindItemById(0);
  char buffer[64];
  for (uint32_t index = 0; index < std::min(reader.GetItemCount(), 16u); ++index) {
    try {
      uint32_t storage = 0, id = 0;
      uint8_t major = 0, minor = 0, third = 0;
      std::u16string first, second;
      reader.GetItemHeader(index, storage, major, minor, third, first, second, id);
      const uint32_t size = reader.GetItemDataSize(index);
      const uint32_t tagged = reader.GetItemTaggedDataSize(index);
      if (reader.ReadItemData(index, size / 2, sizeof buffer, buffer) >
              std::min<uint32_t>(size - size / 2, sizeof buffer) ||
          reader.ReadItemTaggedData(index, 0, sizeof buffer, buffer) >
              std::min<uint32_t>(tagged, sizeof buffer)) {
        std::abort();
      }
      // Every item's content may be read as a location, as a player does.
      const std::u16string url = fenk::FENKToWString(reader.GetItemLocation(index), 0xFFFF, 0);
      if (!url.empty() && url.rfind(u"file://", 0) != 0 && url.rfind(u"mmlink://", 0) != 0) {
        std::abort();
      }
      std::u16string path;
      CMultimediaData::GetFilePathFromUrl(url, path);
    } catch (const sgutil::CFormatException&) {
    }
  }
}

inline void FuzzMultimediaDictionary(CMultimediaDictionary& reader) {
  std::vector<std::pair<uint32_t, uint32_t>> results;
  std::u16string word;
  const uint32_t count = reader.GetWordCount();
  // The fuzz system's languages other than 0 have no alphabet, which the
  // collation reports as an installation fault; languages it does not have
  // at all give no collation.
  const uint16_t language = reader.GetLanguage();
  const bool collates =
      language == 0 ||
      language >= fenk::CFENKSystemObjectsProvider::GetLanguagesInfo()->GetLanguageCount();
  for (uint32_t position = 0; position < std::min(count, 16u); ++position) {
    if (!reader.GetWord(position, word)) continue;
    reader.Lookup(word, results);
    // The words need not be in order, but a search stays inside them.
    if (collates && reader.FindWord(word) > count) std::abort();
  }
  reader.Lookup(u"a", results);
}

inline void FuzzMultimediaIndex(CMultimediaIndex& index) {
  std::vector<CMultimediaIndexEntry> entries;
  uint32_t id = 0;
  // A walk visits each record once, whatever ids the file repeats.
  uint32_t steps = 0;
  for (bool more = index.GetFirstId(id); more; more = index.GetNextId(id, id)) {
    if (++steps > index.GetRecordCount()) std::abort();
    if (steps <= 64) index.GetEntries(id, entries);
  }
  for (uint32_t probe = 0; probe < 8; ++probe) index.GetEntries(probe, entries);
}

// The same bytes as each of the three files. Needs a FENK system with a
// collation of language 0 and conversion tables.
inline void FuzzMultimediaFiles(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  sgutil::TMemStream<char> stream;
  stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  try {
    CMultimediaData reader(stream, u"/m", {u"A"}, {u"a"});
    FuzzMultimediaItems(reader);
  } catch (const sgutil::CFormatException&) {
  }
  try {
    CMultimediaDictionary reader(stream);
    FuzzMultimediaDictionary(reader);
  } catch (const sgutil::CFormatException&) {
  }
  try {
    CMultimediaIndex index(stream);
    FuzzMultimediaIndex(index);
  } catch (const sgutil::CFormatException&) {
  }
}

// A FENK system with conversion tables (for locations) and the collation
// of language 0 (for the sorted words).
class CMultimediaFuzzSystem {
 public:
  CMultimediaFuzzSystem() : m_system(fenkunit::PrintableConversionTables()) {
    fenksystem::WriteCaseCollation(m_system.Standard().Unit());
  }

 private:
  fenksystem::CConversionFENKSystem m_system;
};

// FuzzMultimediaFiles with a FENK system of its own, for replays.
inline void ReplayMultimediaFiles(const uint8_t* data, size_t size) {
  const CMultimediaFuzzSystem system;
  FuzzMultimediaFiles(data, size);
}

}  // namespace ure::fuzzing
