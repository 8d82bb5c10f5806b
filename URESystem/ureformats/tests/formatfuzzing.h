#pragma once
// The bodies of the library-format fuzz targets (testing/fuzz/), shared with the
// test that replays the inputs they found. Each reads untrusted bytes the
// way the library object model does; the readers' format exceptions are the
// expected outcome of bad data and are swallowed, anything else (a crash, a
// sanitizer report, another exception, or an answer that breaks what the
// reader promises) ends the process.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "librarywriter/streams.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/stream.h"
#include "ureformats/libraryindex/indexeddocumentmodificationinfoset.h"
#include "ureformats/libraryindex/indexedpublicationmodificationinfoset.h"
#include "ureformats/libraryindex/libraryindexfile.h"
#include "ureformats/libraryindex/libraryindexproperties.h"
#include "ureformats/occurrences/occurrencedecoder.h"
#include "ureformats/occurrences/recorddecoder.h"

namespace ure::fuzzing {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

// A library index file: its directory, and the sections read from it that
// need nothing but the file (properties, modification identifiers).
inline void FuzzLibraryIndex(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto buffer = librarywriter::BufferOver(bytes);
  try {
    const CLibraryIndexFile index(*buffer);
    sgutil::TStream<char> stream(buffer.Get());
    for (uint32_t id = 0; id <= 30; ++id) {
      uint32_t offset = 0;
      uint32_t length = 0;
      if (!index.FindSection(id, offset, length)) continue;
      Check(uint64_t{16} + offset + length <= size);
      const uint32_t position = 16 + offset;
      try {
        if (id == 0) {
          stream.Seek(static_cast<int32_t>(position), sgutil::kSeekFromBegin);
          CLibraryIndexProperties properties;
          ReadLibraryIndexProperties(stream, properties);
        } else if (id == 19) {
          stream.Seek(static_cast<int32_t>(position), sgutil::kSeekFromBegin);
          ReadIndexModificationInfo(stream);
        } else if (id == 20) {
          const CIndexedPublicationModificationInfoSet set(*buffer, position, length);
          fenk::CModificationInfo info;
          for (uint32_t p = 0; p < 300; ++p) set.GetModificationInfo(p, info);
          set.GetModificationInfo(0xFFFF, info);
        } else if (id == 21) {
          const CIndexedDocumentModificationInfoSet set(*buffer, position, length);
          fenk::CModificationInfo info;
          for (uint32_t p = 0; p < 40; ++p) {
            for (uint32_t d = 0; d < 40; ++d) set.GetModificationInfo(p, d, info);
            set.GetModificationInfo(p, 0xFFFFFFFF, info);
          }
        }
      } catch (const sgutil::CFormatException&) {
        // A damaged section.
      }
    }
  } catch (const sgutil::CFormatException&) {
    // A damaged header or directory.
  }
}

// A record descriptor, then data: every record of the data decodes, within
// the window the format promises, to the same values wherever in its first
// byte it starts.
inline void FuzzRecordDecoder(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto stream = librarywriter::StreamOver(bytes);
  try {
    const CRecordDecoder decoder(*stream, 0);
    const uint32_t dataStart = stream->GetPosition();
    Check(decoder.GetMaxTagLength() <= CRecordDecoder::kMaxTagLength);
    const uint32_t fields = decoder.GetFieldCount();
    const size_t windowSize = CRecordDecoder::kWindowBytes + CRecordDecoder::kReadAheadBytes + 1;
    std::vector<uint32_t> values(fields);
    std::vector<uint32_t> shifted(fields);
    uint64_t bit = 0;
    const uint64_t bits = uint64_t{size - dataStart} * 8;
    for (int records = 0; records < 256 && bit < bits; ++records) {
      // The record's window, read as a user reads it (zero past the data).
      std::vector<uint8_t> window(windowSize, 0);
      const size_t from = dataStart + bit / 8;
      std::memcpy(window.data(), data + from,
                  std::min(CRecordDecoder::kWindowBytes * size_t{1}, size - from));
      const uint32_t start = static_cast<uint32_t>(bit % 8);
      uint32_t tagLength = 0;
      uint32_t fieldsWidth = 0;
      const uint32_t kind = decoder.DecodeTag(window.data(), start, tagLength, fieldsWidth);
      Check(kind < decoder.GetKindCount() && tagLength <= decoder.GetMaxTagLength());
      Check(tagLength + fieldsWidth <= CRecordDecoder::kMaxRecordLength);
      Check(fieldsWidth <= decoder.GetMaxFieldsWidth());
      Check(decoder.DecodeFields(kind, values.data(), window.data(), start + tagLength) ==
            fieldsWidth);
      // The same fields moved to another start bit.
      const uint32_t otherStart = (start + 3) % 8;
      std::vector<uint8_t> moved(windowSize + 1, 0);
      for (uint32_t b = 0; b < fieldsWidth; ++b) {
        const uint32_t from = start + tagLength + b;
        if ((window[from / 8] >> (from % 8)) & 1)
          moved[(otherStart + b) / 8] |= uint8_t(1u << ((otherStart + b) % 8));
      }
      decoder.DecodeFields(kind, shifted.data(), moved.data(), otherStart);
      Check(shifted == values);
      bit += tagLength + fieldsWidth == 0 ? 1 : tagLength + fieldsWidth;
    }
  } catch (const CRecordDescriptorFormatException&) {
    // A damaged descriptor.
  }
}

// What a move gave: its answer, or the format exception it ended in.
struct SMoveOutcome {
  bool threw = false;
  bool found = false;
  bool exact = false;
  COccurrence at;
  bool operator==(const SMoveOutcome&) const = default;
};

inline SMoveOutcome SeekOutcome(COccurrenceDecoder& decoder, const COccurrence& target,
                                bool useEnd) {
  SMoveOutcome outcome;
  try {
    outcome.found = decoder.Seek(target, useEnd, outcome.exact, outcome.at);
  } catch (const COccurrenceDataFormatException&) {
    outcome = {true, false, false, COccurrence{}};
  }
  return outcome;
}

inline SMoveOutcome StepOutcome(COccurrenceDecoder& decoder) {
  SMoveOutcome outcome;
  try {
    outcome.found = decoder.Next(outcome.at);
  } catch (const COccurrenceDataFormatException&) {
    outcome = {true, false, false, COccurrence{}};
  }
  return outcome;
}

// Four record descriptors, a byte whose low 3 bits are the list's start bit,
// then the list: every move either answers or throws the decoder's format
// exception, and the counts it answers fit the list's bits.
inline void FuzzOccurrenceDecoder(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto descriptors = librarywriter::StreamOver(bytes);
  std::unique_ptr<CRecordDecoder> d[4];
  try {
    for (auto& descriptor : d) {
      descriptor = std::make_unique<CRecordDecoder>(*descriptors, descriptors->GetPosition());
    }
  } catch (const CRecordDescriptorFormatException&) {
    return;
  }
  const uint32_t listAt = descriptors->GetPosition();
  if (listAt >= size) return;
  const uint32_t startBit = data[listAt] & 7;
  const std::string list = bytes.substr(listAt + 1);
  try {
    COccurrenceDecoder decoder(librarywriter::StreamOver(list), startBit, 0, 1, *d[0], *d[1], *d[2],
                               *d[3]);
    // The decoder marks the document records it reads and seeks by them.
    const auto marks = std::make_shared<CDocumentMarks>();
    decoder.SetDocumentMarks(marks);
    COccurrence o;
    std::vector<COccurrence> seen;
    uint64_t moves = 0;
    for (bool more = decoder.First(o); more && moves < 100000; more = decoder.Next(o), ++moves) {
      Check(!decoder.IsAtEnd() && decoder.GetDocumentOccurrenceCount() >= 1);
      // The first occurrences, then every seventh, so that seeks reach far
      // into long documents too.
      if (seen.size() < 32 || (seen.size() < 96 && moves % 7 == 0)) seen.push_back(o);
    }
    if (moves < 100000) {
      Check(o == COccurrence::End() && decoder.IsAtEnd());
    }
    Check(decoder.GetPublicationCount() <= list.size() * 8);
    for (bool more = decoder.First(o); more && moves < 200000; more = decoder.NextDocument(o)) {
      ++moves;
    }
    for (bool more = decoder.NextPublication(o); more && moves < 300000;
         more = decoder.NextPublication(o)) {
      ++moves;
    }
    // Seeks to the occurrences seen, and just after them, in a scrambled
    // order, each followed by a step on: by the decoder that walked (which
    // keeps its place and what it learnt of the marks from seek to seek),
    // and by a new one, each beside a decoder without marks doing the same.
    // The marks change no answer, and pass over no damage that a walk meets.
    const auto unmarked = [&] {
      return std::make_unique<COccurrenceDecoder>(librarywriter::StreamOver(list), startBit, 0, 1,
                                                  *d[0], *d[1], *d[2], *d[3]);
    };
    const auto plainRoaming = unmarked();
    for (size_t i = 0; i < seen.size(); ++i) {
      COccurrence target = seen[(i * 7) % seen.size()];
      if (i % 3 == 2) ++target.word;
      const bool useEnd = i % 2 == 1;
      const auto fresh = unmarked();
      fresh->SetDocumentMarks(marks);
      const auto plain = unmarked();
      for (const auto& [marked, reference] :
           {std::pair(&decoder, plainRoaming.get()), std::pair(fresh.get(), plain.get())}) {
        const SMoveOutcome sought = SeekOutcome(*marked, target, useEnd);
        Check(sought == SeekOutcome(*reference, target, useEnd));
        Check(sought.threw || sought.found != marked->IsAtEnd());
        Check(StepOutcome(*marked) == StepOutcome(*reference));
      }
    }
    // A list read whole (when a walk finds it sound) answers every walk,
    // seek and step as its bits do.
    const auto decoded = unmarked()->DecodeWhole(1u << 16);
    if (decoded == nullptr) return;
    const auto overDecoded = [&] {
      auto read = unmarked();
      read->SetDecodedList(decoded);
      return read;
    };
    using Move = bool (COccurrenceDecoder::*)(COccurrence&);
    for (const Move move : {&COccurrenceDecoder::Next, &COccurrenceDecoder::NextDocument,
                            &COccurrenceDecoder::NextPublication}) {
      const auto bits = unmarked();
      const auto read = overDecoded();
      COccurrence expected;
      bool more = bits->First(expected);
      Check(read->First(o) == more && o == expected);
      for (uint64_t steps = 0; more && steps < 100000; ++steps) {
        Check(read->GetDocumentOccurrenceCount() == bits->GetDocumentOccurrenceCount() &&
              read->GetPublicationOccurrenceCount() == bits->GetPublicationOccurrenceCount() &&
              read->GetPublicationDocumentCount() == bits->GetPublicationDocumentCount());
        more = ((*bits).*move)(expected);
        Check(((*read).*move)(o) == more && o == expected);
      }
    }
    const auto readRoaming = overDecoded();
    const auto bitsRoaming = unmarked();
    for (size_t i = 0; i < seen.size(); ++i) {
      COccurrence target = seen[(i * 5) % seen.size()];
      if (i % 3 == 1) ++target.word;
      if (i % 7 == 3) target.document += 1;
      const bool useEnd = i % 2 == 0;
      const auto readFresh = overDecoded();
      const auto bitsFresh = unmarked();
      for (const auto& [read, bits] : {std::pair(readRoaming.get(), bitsRoaming.get()),
                                       std::pair(readFresh.get(), bitsFresh.get())}) {
        Check(SeekOutcome(*read, target, useEnd) == SeekOutcome(*bits, target, useEnd));
        Check(StepOutcome(*read) == StepOutcome(*bits));
      }
    }
  } catch (const COccurrenceDataFormatException&) {
    // A damaged list, or descriptors its records do not fit.
  }
}

}  // namespace ure::fuzzing
