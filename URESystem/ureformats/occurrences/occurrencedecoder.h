#pragma once
// COccurrenceDecoder: the IOccurrenceInfo over one occurrence list of the
// library index (layout in docs/formats/occurrencelists.md): a header
// record, one record per publication, one per document and one per
// occurrence, each kind read with its own record descriptor. Publications
// and documents with more than 32 occurrences keep their lists out of line,
// so that walks and seeks skip them without decoding them.
//
// The publication table is built on first use, scanning the inline document
// lists of small publications; every other move decodes the records it
// passes, one at a time, except where a seek starts at a mark that a decoder
// over the same list left (SetDocumentMarks). Seeking backwards restarts
// only the level that went past the target.
//
// The list comes from a file: every record must lie inside the area that
// holds it (the list, a publication's block, a document's out-of-line run),
// and counts that the data cannot hold are refused. Damage throws
// COccurrenceDataFormatException from the move that meets it and leaves the
// decoder unpositioned. Used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istream.h"
#include "ureformats/internal/bitrecordreader.h"
#include "ureformats/occurrences/documentmarks.h"
#include "ureformats/occurrences/ioccurrenceinfo.h"
#include "ureformats/occurrences/recorddecoder.h"

namespace ure {

SG_DECLARE_EXCEPTION(COccurrenceDataFormatException, sgutil::CFormatException);

class COccurrenceDecoder : public IOccurrenceInfo {
 public:
  // The list kinds.
  static constexpr uint32_t kWordList = 0;
  static constexpr uint32_t kBibleCitationList = 1;
  // Publications and documents of more occurrences than this keep their
  // document list or their occurrences out of line.
  static constexpr uint32_t kInlineLimit = 32;

  // A decoder over the list whose first bit is bit startBit of the stream's
  // byte 0; the list ends with the stream. version is the version byte of
  // the section that holds the list; header, publication, document and
  // occurrence are its four descriptors, which must outlive the decoder.
  // Throws COccurrenceDataFormatException when the version is not 1, when a
  // descriptor has fewer fields than its records need or allows records of
  // no bits, or when startBit lies past the stream.
  COccurrenceDecoder(const sgutil::TMngPointer<sgutil::TIRStream<char>>& stream, uint32_t startBit,
                     uint32_t listKind, uint8_t version, const CRecordDecoder& header,
                     const CRecordDecoder& publication, const CRecordDecoder& document,
                     const CRecordDecoder& occurrence);
  // The same over bytes held in memory and shared with other decoders of
  // the list, which are read in place.
  COccurrenceDecoder(std::shared_ptr<internal::CHeldBytes> held, uint32_t startBit,
                     uint32_t listKind, uint8_t version, const CRecordDecoder& header,
                     const CRecordDecoder& publication, const CRecordDecoder& document,
                     const CRecordDecoder& occurrence);
  COccurrenceDecoder(const COccurrenceDecoder&) = delete;
  COccurrenceDecoder& operator=(const COccurrenceDecoder&) = delete;

  // Searches make and drop decoders by the thousand: they come from a pool
  // of blocks of their size, shared by the process's threads.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size);

  // Shares the marks of the list's document records, and of the occurrence
  // records inside long documents, with the other decoders over the same
  // list: this one adds what it reads and seeks by them. Given to a decoder
  // inside a long document, they are added to from its next document on.
  void SetDocumentMarks(std::shared_ptr<CDocumentMarks> marks);

  // A whole list read into memory: its publications, documents and
  // occurrences with their places, which decoders of the list given it
  // (SetDecodedList) read in place of the list's bits, seeking by search
  // where they would walk. Immutable, shared by the decoders of any thread.
  class CDecodedList;
  // Reads the whole list, when it is sound (as far as a walk can tell) and
  // holds at most maxOccurrences occurrences, with its publications and
  // each publication's documents in rising order and no place falling in a
  // document; null otherwise. A list refused for damage is walked by its
  // decoders, which meet the damage where a walk does. Leaves this decoder
  // unpositioned; does not throw for the list's data.
  std::shared_ptr<const CDecodedList> DecodeWhole(uint32_t maxOccurrences);
  // Reads the list from its decoded form from now on (the form of this
  // list, from DecodeWhole): every move answers as it would over the bits,
  // without the marks. Leaves the decoder unpositioned.
  void SetDecodedList(std::shared_ptr<const CDecodedList> decoded);
  // The memory the decoded list takes, in bytes.
  static size_t GetDecodedBytes(const CDecodedList& decoded);

  // The moves are final, so that a walk holding the decoder itself steps
  // without a virtual call.
  uint32_t GetListKind() const final { return m_listKind; }
  bool IsAtEnd() const final;
  bool First(COccurrence& out) final;
  bool NextPublication(COccurrence& out) final;
  bool NextDocument(COccurrence& out) final;
  bool Next(COccurrence& out) final;
  bool Seek(const COccurrence& target, bool useEnd, bool& exact, COccurrence& out) final;
  COccurrence& GetCurrent(COccurrence& out) const final;
  uint32_t GetListTotal() final;
  uint32_t GetPublicationCount() final;
  uint32_t GetPublicationOccurrenceCount() final;
  uint32_t GetPublicationDocumentCount() final;
  uint32_t GetDocumentOccurrenceCount() final;

 private:
  static constexpr uint32_t kNone = 0xFFFFFFFF;

  struct SPublication {
    uint32_t key;
    uint32_t occurrenceCount;
    uint32_t documentCount;
    // The bits of the document list (with the inline occurrences) and of
    // the out-of-line runs.
    uint64_t documentsStart;
    uint64_t documentsEnd;
    uint64_t outOfLineStart;
    uint64_t outOfLineEnd;
    // In a decoded list: the index of the publication's first document.
    uint32_t firstDocument = 0;
  };

  void EnsureTable() {
    if (!m_tableBuilt) BuildTable();
  }
  void BuildTable();

  // The cursor's steps; the public moves combine them.
  void EnterPublication(uint32_t index);
  void EnterNextDocument();
  // Reads the record of document m_document at m_nextDocument, counting on
  // from m_current.document; marks it when its turn comes.
  void ReadDocumentRecord();
  // Enters the last marked document at or before the target document,
  // when one lies after the current document, or else the next document
  // when it is marked, without passing over the rest of this document's
  // records; false when it enters none.
  bool JumpTowards(uint32_t document);
  void EnterMark(uint32_t index, const CDocumentMarks::SMark& mark);
  void ReadNextOccurrence();
  // Keeps the highest end of the current sentence's occurrences read so
  // far, and marks the next occurrence when its turn comes; once the places
  // fall, the document is marked no further.
  void TrackOccurrence(bool falls, bool sameSentence);
  // Moves to just before the last marked occurrence of the current document
  // whose occurrences before it all lie before the target, when it lies
  // after the next occurrence.
  void JumpWithin(const COccurrence& target, bool useEnd);
  void EnterFirstOccurrence() {
    EnterNextDocument();
    ReadNextOccurrence();
  }
  bool HasNextDocument() const;
  bool HasNextOccurrence() const {
    return m_occurrence == kNone || m_occurrence + 1 < m_documentOccurrences;
  }
  // The end of the list: unpositioned, End() reported; returns false.
  bool ReportEnd(COccurrence& out);
  bool ReportCurrent(COccurrence& out) {
    out = m_current;
    return true;
  }
  void Unposition();
  // Runs a move; an exception from it unpositions the decoder on its way
  // out.
  template <class Move>
  bool Guarded(Move move);
  bool SeekPositioned(const COccurrence& target, bool useEnd, bool& exact, COccurrence& out);
  // The moves over the decoded list: the same answers, found by search.
  bool SeekDecoded(const COccurrence& target, bool useEnd, bool& exact, COccurrence& out);
  void EnterDecodedDocument();
  void ReadDecodedOccurrence();
  // The first of the current document's occurrences from the index on
  // that lies at or after the target; the document's count when none does.
  uint32_t FindDecodedOccurrence(uint32_t from, const COccurrence& target, bool useEnd) const;
  // Moves on to the first occurrence of the next document there is, in this
  // publication or the next; false at the end of the list.
  bool EnterNextFirstOccurrence();

  // Checks the version, the descriptors and the start.
  void CheckFormat(uint8_t version);

  // The list's bytes: a stream, or bytes held in memory.
  sgutil::TMngPointer<sgutil::TIRStream<char>> m_stream;
  std::shared_ptr<internal::CHeldBytes> m_held;
  // The reader of the header, publication and document records and of
  // inline occurrences; the reader of out-of-line runs, made for the first
  // one.
  internal::CBitRecordReader m_reader;
  std::unique_ptr<internal::CBitRecordReader> m_runReader;
  uint32_t m_startBit;
  uint32_t m_listKind;
  const CRecordDecoder& m_headerDescriptor;
  const CRecordDecoder& m_publicationDescriptor;
  const CRecordDecoder& m_documentDescriptor;
  const CRecordDecoder& m_occurrenceDescriptor;

  std::shared_ptr<CDocumentMarks> m_marks;
  // The current publication's document marks, once a seek found some.
  const CDocumentMarks::CPublicationMarks* m_publicationMarks = nullptr;
  // The current document's occurrence marks, once a seek found some.
  const CDocumentMarks::COccurrenceMarks* m_documentMarks = nullptr;
  // Whether the document numbers have risen from record to record since the
  // publication's first document (or the mark entered last).
  bool m_documentsRise = true;
  // The index of the current publication's documents up to which the
  // marks are known to be held: the documents before it are not offered.
  uint32_t m_documentsMarked = 0;
  // The highest end of the current sentence's occurrences read so far, and
  // the index up to which the current document's occurrences are marked
  // (kNone once no more marks are kept for it).
  uint64_t m_highestEnd = 0;
  uint32_t m_occurrencesMarked = 0;
  // The mark of the current document after the one found last (index 0
  // when none is known): a seek to a target at or before it that is past
  // the mark before it finds no mark to go to.
  uint32_t m_boundIndex = 0;
  CDocumentMarks::SOccurrenceMark m_bound;
  // Set when the last look-up in the current document found no mark after
  // its target: later seeks onwards do not look again until the document's
  // occurrences are entered anew. This decoder's own walk marks only what
  // lies behind it; marks that other decoders add meanwhile are passed up,
  // which costs a walk, never a different place.
  bool m_noMarkAfter = false;

  bool m_tableBuilt = false;
  std::vector<SPublication> m_publications;
  // The publications read from: m_publications, or the decoded list's.
  const SPublication* m_table = nullptr;
  uint32_t m_publicationCount = 0;
  uint32_t m_listTotal = 0;
  // The decoded list, when the list is read from it.
  std::shared_ptr<const CDecodedList> m_decoded;

  // The cursor: indexes of the current publication, document and
  // occurrence (kNone when not positioned at that level).
  uint32_t m_publication = kNone;
  uint32_t m_document = kNone;
  uint32_t m_occurrence = kNone;
  uint32_t m_documentOccurrences = 0;
  // Bits of the next document record, of the next out-of-line run, of the
  // current document's first and next occurrence records, and the end of
  // the area that holds those records.
  uint64_t m_nextDocument = 0;
  uint64_t m_outOfLine = 0;
  uint64_t m_firstOccurrence = 0;
  uint64_t m_nextOccurrence = 0;
  uint64_t m_occurrenceLimit = 0;
  COccurrence m_current = COccurrence::End();
};

}  // namespace ure
