/*
 * Encodes sorted positions as a bit stream of publication, document and occurrence records. Encode
 * first groups the input by publication and document, then writes the header and one record per
 * publication. Small publications are followed directly by their documents, while the documents of
 * large ones are collected as blocks and appended after the last publication record.
 * WriteOccurrences supplies the innermost records, either inline or into a separate run. Keys and
 * positions are stored as differences, which relies on the sort order checked during grouping.
 */
#include "librarywriter/occurrencelistencoder.h"

#include <stdexcept>
#include <tuple>
#include <utility>

namespace librarywriter {

// A field of width 0 can hold just its base value. The first publication kind, {8, 0, 0, 0, 5},
// thus fits an inline publication: key delta up to 255, zeros for length, offset and document
// count, and a 5-bit occurrence count that with base 1 covers 1 to 32, the same range as
// kInlineLimit. Changing the limit would push some inline records into the 32-bit kind.
SOccurrenceDescriptors DefaultOccurrenceDescriptors() {
  // Fields and bases: header (publication count, list total); publication
  // (key delta, block length, out-of-line offset, document count base,
  // occurrence count from 1); document (key delta, run length, occurrence
  // count from 1); occurrence (section, paragraph, sentence and word
  // deltas, span1, span2).
  return SOccurrenceDescriptors{
      CRecordDescriptorWriter({{1, 2}}, {{8, 16}, {32, 32}}, {0, 0}),
      CRecordDescriptorWriter({{1, 1}, {1, 2}},
                              {{8, 0, 0, 0, 5}, {32, 0, 0, 0, 5}, {32, 32, 32, 32, 32}},
                              {0, 0, 0, 0, 1}),
      CRecordDescriptorWriter({{1, 1}, {1, 2}}, {{4, 0, 5}, {16, 0, 5}, {32, 32, 32}}, {0, 0, 1}),
      CRecordDescriptorWriter({{1, 1}, {1, 1}, {1, 1}, {1, 2}},
                              {{0, 0, 0, 6, 0, 0},
                               {0, 0, 4, 8, 0, 0},
                               {0, 6, 8, 10, 0, 0},
                               {8, 10, 10, 12, 4, 4},
                               {32, 32, 32, 32, 32, 32}},
                              {0, 0, 0, 0, 0, 0}, 1),
  };
}

// Points into the vector passed to Encode and owns nothing, so it is valid only as long as that
// vector is unchanged.
struct COccurrenceListEncoder::SDocument {
  uint32_t key;
  // The document's occurrences in the input.
  const ure::COccurrence* begin;
  const ure::COccurrence* end;
};

struct COccurrenceListEncoder::SPublication {
  uint32_t key;
  // Sum over all its documents; this total, not the count of a single document, decides whether
  // the publication goes out of line.
  uint32_t occurrenceCount = 0;
  std::vector<SDocument> documents;
};

COccurrenceListEncoder::COccurrenceListEncoder(SOccurrenceDescriptors descriptors)
    : m_descriptors(std::move(descriptors)) {}

void COccurrenceListEncoder::WriteOccurrences(codecwriters::CBitWriter& out,
                                              const SDocument& document) const {
  // Every document's counters start at 0; the highest level that changes
  // carries its delta, the levels below it their values.
  ure::COccurrence last{};
  for (const ure::COccurrence* it = document.begin; it != document.end; ++it) {
    const ure::COccurrence& o = *it;
    std::vector<uint32_t> fields;
    // After a change at one level the lower levels may be smaller than before, so they are written
    // whole. Going from section 1, paragraph 2, sentence 3, word 4 to 1, 3, 1, 2 gives the fields
    // 0, 1, 1, 2. The sort order keeps the unsigned differences from wrapping.
    if (o.section != last.section) {
      fields = {o.section - last.section, o.paragraph, o.sentence, o.word};
    } else if (o.paragraph != last.paragraph) {
      fields = {0, o.paragraph - last.paragraph, o.sentence, o.word};
    } else if (o.sentence != last.sentence) {
      fields = {0, 0, o.sentence - last.sentence, o.word};
    } else {
      fields = {0, 0, 0, o.word - last.word};
    }
    // Spans are written as they are, not as differences, and play no part in the ordering.
    fields.push_back(o.span1);
    fields.push_back(o.span2);
    m_descriptors.occurrence.Write(out, fields);
    last = o;
  }
}

std::string COccurrenceListEncoder::Encode(const std::vector<ure::COccurrence>& occurrences,
                                           uint32_t startBit,
                                           const std::vector<uint32_t>* documentDeltas) const {
  std::vector<SPublication> publications;
  for (size_t i = 0; i < occurrences.size(); ++i) {
    const ure::COccurrence& o = occurrences[i];
    if (i > 0) {
      const ure::COccurrence& p = occurrences[i - 1];
      const auto key = [](const ure::COccurrence& x) {
        return std::tuple(x.publication, x.document, x.section, x.paragraph, x.sentence, x.word);
      };
      // The comparison is strict, so equal positions are refused as well as descending ones, even
      // if their spans differ.
      if (!(key(p) < key(o)))
        throw std::invalid_argument("occurrences must be sorted and distinct");
    }
    if (publications.empty() || publications.back().key != o.publication) {
      publications.push_back({o.publication, 0, {}});
    }
    SPublication& publication = publications.back();
    // Starts an empty range at this occurrence, which the increment below extends. Sorting makes a
    // document's occurrences adjacent, so two pointers suffice. A new publication has no documents
    // yet, so an equal document key in the previous one is not continued.
    if (publication.documents.empty() || publication.documents.back().key != o.document) {
      publication.documents.push_back({o.document, &o, &o});
    }
    ++publication.documents.back().end;
    ++publication.occurrenceCount;
  }

  codecwriters::CBitWriter out;
  out.Write(0, startBit);
  m_descriptors.header.Write(
      out, {static_cast<uint32_t>(publications.size()), static_cast<uint32_t>(occurrences.size())});
  std::vector<codecwriters::CBitWriter> blocks;
  uint32_t lastPublication = 0;
  size_t written = 0;
  for (const SPublication& publication : publications) {
    const uint32_t delta = publication.key - lastPublication;
    lastPublication = publication.key;
    codecwriters::CBitWriter documents;
    codecwriters::CBitWriter outOfLine;
    // Restarts for each publication, so the first document's delta is its key itself.
    uint32_t lastDocument = 0;
    const bool large = publication.occurrenceCount > kInlineLimit;
    for (const SDocument& document : publication.documents) {
      const uint32_t count = static_cast<uint32_t>(document.end - document.begin);
      uint32_t documentDelta = document.key - lastDocument;
      lastDocument = document.key;
      // The index runs over the documents of the whole list, not of one publication. The
      // replacement changes just the written value: lastDocument keeps the real key, so later
      // deltas are unaffected, and documents beyond the end of the vector keep their own.
      if (documentDeltas != nullptr && written < documentDeltas->size()) {
        documentDelta = (*documentDeltas)[written];
      }
      ++written;
      // The run is encoded first because its bit length belongs in the document record before it.
      // A document over the limit also puts its publication over the limit, so outOfLine is filled
      // only when large is true.
      if (count > kInlineLimit) {
        codecwriters::CBitWriter run;
        WriteOccurrences(run, document);
        m_descriptors.document.Write(
            documents, {documentDelta, static_cast<uint32_t>(run.GetBitCount()), count});
        outOfLine.Append(run);
      } else {
        m_descriptors.document.Write(documents, {documentDelta, 0, count});
        WriteOccurrences(documents, document);
      }
    }
    if (large) {
      // The offset is the size of the document records, where the runs begin. With 120 bits of
      // records and 500 bits of runs, the length is 620 and the offset 120. Both must be measured
      // before the runs are appended to documents.
      const uint64_t length = documents.GetBitCount() + outOfLine.GetBitCount();
      m_descriptors.publication.Write(
          out,
          {delta, static_cast<uint32_t>(length), static_cast<uint32_t>(documents.GetBitCount()),
           static_cast<uint32_t>(publication.documents.size()), publication.occurrenceCount});
      documents.Append(outOfLine);
      blocks.push_back(std::move(documents));
    } else {
      // Length, offset and document count stay 0 here; the occurrence count is what tells how far
      // the inline documents reach.
      m_descriptors.publication.Write(out, {delta, 0, 0, 0, publication.occurrenceCount});
      out.Append(documents);
    }
  }
  // Blocks follow in publication order, without padding between them. Empty input has neither
  // records nor blocks, leaving the start bits and a header of two zeros.
  for (const codecwriters::CBitWriter& block : blocks) out.Append(block);
  return out.GetBytes();
}

}  // namespace librarywriter
