#pragma once
// The bodies of the publication-format fuzz targets (testing/fuzz/), shared with the
// test that replays the inputs they found: BTEC codes and coded value
// sequences, titles indexes, catalogue records, publication files and
// volume-set files. Each reads untrusted bytes as the library object model
// does; format exceptions are the expected outcome of bad data and are
// swallowed, anything else ends the process.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fenkbase/document/documentstream.h"
#include "fenksystem/testfenksystem.h"
#include "librarywriter/streams.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/membitpackedstream.h"
#include "sgutil/streams/memstream.h"
#include "ureformats/library/volumesetfile.h"
#include "ureformats/occurrences/bteccodecs.h"
#include "ureformats/occurrences/codedvaluesequence.h"
#include "ureformats/publication/chunkdirectory.h"
#include "ureformats/publication/publicationfile.h"
#include "ureformats/publication/publicationsymboltable.h"
#include "ureformats/publication/titleinforecord.h"
#include "ureformats/tests/formatfuzzing.h"

namespace ure::fuzzing {

// Codes read one after another from a bit stream, then a coded value
// sequence over the same bytes: every read either answers within the
// stream or throws a format exception.
inline void FuzzBTEC(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return;
  const uint32_t bits = static_cast<uint32_t>(size) * 8;
  sgutil::CMemBitPackedStream stream(data, bits, 0);
  try {
    for (int i = 0; i < 4096 && stream.GetPosition() < bits; ++i) {
      const uint32_t before = stream.GetPosition();
      if (i % 3 == 2) {
        ReadBTEC2Value(stream);
      } else {
        ReadBTEC1Value(stream);
      }
      Check(stream.GetPosition() > before && stream.GetPosition() <= bits);
    }
  } catch (const sgutil::CFormatException&) {
    // A code cut by the end.
  }
  try {
    sgutil::CMemBitPackedStream sequenceStream(data, bits, 0);
    const CCodedValueSequence sequence(sequenceStream, bits);
    const uint32_t count = sequence.GetCount();
    for (uint32_t i = 0; i < count && i < 512; ++i) sequence.Get(i);
    if (count != 0) sequence.Get(count - 1);
  } catch (const sgutil::CFormatException&) {
    // A damaged sequence.
  }
}

// Every query of a titles index over documents and items 0 to n.
inline void QueryTitlesIndex(CPublicationDocumentTitlesIndex& index, uint32_t n) {
  fenk::CFENKString text;
  std::vector<uint32_t> values;
  std::vector<fenk::CFENKString> texts;
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  for (uint32_t i = 0; i < n; ++i) {
    const auto guarded = [](const auto& query) {
      try {
        query();
      } catch (const sgutil::CFormatException&) {
        // Damage met by this query only.
      }
    };
    guarded([&] { index.GetMarkedTitle(i, text); });
    guarded([&] {
      index.GetPlainTitle(i, text);
      Check(text.size() <= CPublicationDocumentTitlesIndex::kMaxTitleLength);
    });
    guarded([&] { index.GetFirstText(i, text); });
    guarded([&] { index.GetText(i, text); });
    guarded([&] { index.GetItemText(i, text); });
    guarded([&] { index.GetTextsOfList(i, texts); });
    guarded([&] { index.GetListB(i, values); });
    guarded([&] { index.GetValuePairs(i, pairs); });
    guarded([&] {
      for (uint32_t kind = 0; kind < 4; ++kind) {
        index.GetSequenceItemCount(kind, i, i % 2 == 0);
        index.GetKindValues(i, kind, 0, i % 3, values);
        uint32_t value = 0;
        index.GetKindValue(i, kind, i, i % 3, value);
      }
    });
    uint32_t volume = 0;
    uint32_t document = 0;
    if (index.LocateDocument(i, volume, document)) Check(volume < index.GetVolumeCount());
  }
}

inline void FuzzTitlesIndex(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return;
  try {
    auto index = OpenTitlesIndex(std::vector<uint8_t>(data, data + size));
    QueryTitlesIndex(*index, 24);
  } catch (const sgutil::CFormatException&) {
    // A damaged index.
  }
}

inline void FuzzTitleInfoRecord(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return;
  CChunkStream stream(std::vector<uint8_t>(data, data + size));
  CTitleInfoRecord record;
  try {
    ReadTitleInfoRecord(stream, record);
  } catch (const sgutil::CFormatException&) {
    // A record cut short.
  }
  Check(stream.GetPosition() <= size);
}

// A publication file: every document's record, segments, name, path, title,
// ID and identifiers, the document assembled with and without its preface
// (which must then open as a FENK document), the catalogue and location
// records, the titles index and the symbol table.
inline void FuzzPublication(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return;
  // The edit history of a document read without its preface names the
  // publication's language: one language is known, the others are not.
  fenksystem::CTestFENKSystem::Install().SetLanguage(1, u"L");
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto buffer = librarywriter::BufferOver(bytes);
  std::unique_ptr<CPublicationFile> file;
  try {
    file = std::make_unique<CPublicationFile>(buffer);
  } catch (const sgutil::CFormatException&) {
    return;
  }
  const auto guarded = [](const auto& query) {
    try {
      query();
    } catch (const sgutil::CFormatException&) {
      // Damage met by this query only.
    } catch (const sgutil::CLogicException&) {
      // A missing segment or titles index, a number past the count.
    } catch (const sgutil::CResourceException&) {
      // The codec context of the compressed titles.
    }
  };
  const uint32_t documents = std::min<uint32_t>(file->GetDocumentCount(), 64);
  for (uint32_t d = 0; d < documents; ++d) {
    guarded([&] {
      for (uint32_t s = 0; s < 2; ++s) {
        uint32_t key = 0;
        uint32_t length = 0;
        uint32_t position = 0;
        file->GetSegment(d, s, key, length, position);
        Check(uint64_t{position} + length <= size);
      }
    });
    guarded([&] { file->FindSegment(d, 0); });
    guarded([&] { file->GetDocumentName(d); });
    guarded([&] { file->GetDocumentPath(d); });
    guarded([&] { file->GetDocumentTitle(d); });
    guarded([&] { file->GetMarkedTitle(d); });
    guarded([&] {
      uint32_t id = 0;
      uint32_t number = 0;
      if (file->GetDocumentID(d, id)) file->GetDocumentNumber(id, number);
    });
    guarded([&] { file->GetDocumentModificationInfo(d); });
    for (const bool withPreface : {true, false}) {
      if (d >= 16) break;
      sgutil::TMemStream<char> target;
      bool written = false;
      guarded([&] { written = file->ReadDocument(d, target, withPreface); });
      if (!written) {
        Check(target.GetLength() == 0);
        continue;
      }
      try {
        fenk::TDocumentStream<fenk::IDocumentStream> document(target, 512, true, 0);
      } catch (const sgutil::CException&) {
        // What ReadDocument writes is a document.
        Check(false);
      }
    }
  }
  guarded([&] { file->GetTitleInfo(); });
  guarded([&] { file->GetLocationInfo(); });
  guarded([&] { file->GetPublicationModificationInfo(); });
  guarded([&] { QueryTitlesIndex(file->GetTitlesIndex(), 8); });
  guarded([&] {
    uint32_t position = 0;
    uint32_t length = 0;
    if (!file->GetSymbolTableChunk(position, length)) return;
    Check(uint64_t{position} + length <= size);
    const CPublicationSymbolTable table(librarywriter::StreamOver(bytes), position, length);
    fenk::CFENKString symbol;
    for (uint32_t i = 0; i < table.GetCount() && i < 64; ++i) table.GetSymbol(i, symbol);
  });
}

inline void FuzzVolumeSet(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    CVolumeSetFile set(librarywriter::BufferOver(bytes));
    set.GetTitleInfo();
    set.GetVolumeCount();
    set.GetTitleSetCount();
    QueryTitlesIndex(set.GetTitlesIndex(), 8);
  } catch (const sgutil::CFormatException&) {
    // A damaged file, or one without a titles index.
  }
}

}  // namespace ure::fuzzing
