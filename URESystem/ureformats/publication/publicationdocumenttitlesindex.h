#pragma once
// CPublicationDocumentTitlesIndex: the titles index of a publication or
// volume-set file (layout in docs/formats/publication.md): a table of title
// texts, small programs that compose a document's title from its texts,
// the list tables of keywords and kinds, the volumes of a volume set, and the
// coded value sequences that tie them to documents. Opening reads the
// index's directory of blocks; every query decodes only what it needs.
//
// The index owns its bit stream, which its sequences share, and every query
// seeks it: calls must not overlap, also on one thread through callbacks.
// The owning file builds the index once (under its lock) and keeps it.
//
// Damaged data throws CPublicationFileFormatException, also when a query
// needs a block that the index does not hold. Lists are held to 2^20
// entries and composed titles to 2^20 codes; longer ones are refused as
// damaged.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgcodec/icodecdecompressor.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/ibitpackedstream.h"
#include "ureformats/occurrences/codedvaluesequence.h"
#include "ureformats/publication/ipublicationtitleinfo.h"

namespace ure {

class CPublicationDocumentTitlesIndex : public IPublicationTitleInfo {
 public:
  static constexpr uint32_t kMaxListLength = 1u << 20;
  static constexpr uint32_t kMaxTitleLength = 1u << 20;

  // Reads the version and the blocks from the stream's start. Throws for a
  // version other than 1 ("Invalid CPublicationDocumentTitlesIndex tag
  // version.") and for blocks that run past the stream or whose fields run
  // past their block.
  explicit CPublicationDocumentTitlesIndex(std::unique_ptr<sgutil::IRBitPackedStream> stream);
  ~CPublicationDocumentTitlesIndex() override;
  CPublicationDocumentTitlesIndex(const CPublicationDocumentTitlesIndex&) = delete;
  CPublicationDocumentTitlesIndex& operator=(const CPublicationDocumentTitlesIndex&) = delete;

  uint32_t GetSequenceItemCount(uint32_t kind, uint32_t subKind, bool second) override;
  uint32_t GetKindValues(uint32_t item, uint32_t kind, uint32_t subKind, uint32_t mode,
                         std::vector<uint32_t>& values) override;
  bool GetKindValue(uint32_t item, uint32_t kind, uint32_t subKind, uint32_t mode,
                    uint32_t& value) override;
  uint32_t GetListItemCount() override;
  uint32_t GetListC(uint32_t item, std::vector<uint32_t>& values) override;
  uint32_t GetListB(uint32_t item, std::vector<uint32_t>& values) override;
  uint32_t GetKindRecordCount() override;
  void GetKindRecord(uint32_t index, uint32_t& kind, uint32_t& subKind) override;

  // Whether the texts are compressed; they are then decoded by the
  // decompressor set here (the codec of the owning file). Without one a
  // compressed text throws.
  bool IsCompressed() const { return m_compressed; }
  void SetDecompressor(const sgutil::TMngPointer<sgcodec::ICODECDecompressor>& decompressor);

  // Text number `text` of the text table. A text holds the whole 16-bit
  // codes of its bits; one of more codes than the index's largest text size
  // is refused.
  void GetText(uint32_t text, fenk::CFENKString& out);
  // The text numbered by the item's value in list table B's text sequence.
  void GetItemText(uint32_t item, fenk::CFENKString& out);
  // The first text of the document's text list; false, out untouched, when
  // the list is empty.
  bool GetFirstText(uint32_t document, fenk::CFENKString& out);
  // The document's title composed by its program, without and with the
  // marks of numbered and bracketed parts.
  void GetPlainTitle(uint32_t document, fenk::CFENKString& out);
  void GetMarkedTitle(uint32_t document, fenk::CFENKString& out);
  // The item texts of the values of the item's list in list table C.
  void GetTextsOfList(uint32_t item, std::vector<fenk::CFENKString>& texts);
  // The (volume, document) pairs of the item's entry locations.
  void GetValuePairs(uint32_t item, std::vector<std::pair<uint32_t, uint32_t>>& pairs);

  // The number of volumes of a volume set (0 without the volume block).
  uint32_t GetVolumeCount() const { return static_cast<uint32_t>(m_volumeCounts.size()); }
  // The volume that holds set-wide document number `document`, and its
  // number there: walks the volumes' document counts up to the walk bound.
  // False, both outputs untouched, when no volume within the bound holds it.
  bool LocateDocument(uint32_t document, uint32_t& volume, uint32_t& volumeDocument) const;
  // The document count the volume block gives the volume; 0 for a volume
  // past the block or past the walk bound.
  uint32_t GetVolumeDocumentCount(uint32_t volume) const;

 private:
  // A sequence number that no block gave.
  static constexpr uint32_t kNoSequence = 0xFFFFFFFF;

  struct SKindRecord {
    uint32_t kind = 0;
    uint32_t subKind = 0;
    uint32_t value = 0;
    uint32_t sequences[6] = {};
  };

  void ReadBlock(uint32_t tag, uint32_t end);
  void ReadSequences(uint32_t end);
  [[noreturn]] void Fail(const std::u16string& what) const;

  const CCodedValueSequence& Sequence(uint32_t number) const;
  // The positions [first, second) of the item's list, from a running-total
  // bounds sequence.
  std::pair<uint32_t, uint32_t> ListRange(uint32_t item, uint32_t bounds) const;
  // The list of `item` over a running-total bounds sequence and a values
  // sequence.
  void GetList(uint32_t item, uint32_t bounds, uint32_t values, std::vector<uint32_t>& out) const;
  const SKindRecord* FindKindRecord(uint32_t kind, uint32_t subKind) const;
  // Bits [from, to) of the text area.
  void ReadTextBits(uint32_t from, uint32_t to, fenk::CFENKString& out);
  void ComposeTitle(uint32_t document, bool marking, fenk::CFENKString& out);

  std::unique_ptr<sgutil::IRBitPackedStream> m_stream;
  std::vector<std::unique_ptr<CCodedValueSequence>> m_sequences;

  // Block 0: the program sequence and two further ones.
  uint32_t m_documentSequences[3] = {kNoSequence, kNoSequence, kNoSequence};
  // Block 1: text lists, list tables B and C, and the item texts.
  uint32_t m_listSequences[7] = {kNoSequence, kNoSequence, kNoSequence, kNoSequence,
                                 kNoSequence, kNoSequence, kNoSequence};
  // Block 2.
  std::vector<SKindRecord> m_kindRecords;
  // Block 3: the text table.
  bool m_hasTexts = false;
  uint32_t m_textCount = 0;
  uint32_t m_offsetWidth = 0;
  bool m_compressed = false;
  uint32_t m_offsets = 0;
  uint32_t m_area = 0;
  uint32_t m_areaLength = 0;
  // Block 4: the volumes' document counts, the walk bound and the entry
  // location sequences.
  std::vector<uint32_t> m_volumeCounts;
  uint32_t m_walkBound = 0;
  uint32_t m_pairSequences[3] = {kNoSequence, kNoSequence, kNoSequence};
  // Block 5: the largest text size in codes, the programs' end offsets in
  // bits and the program bytes.
  uint32_t m_maxTextSize = 0;
  std::vector<uint32_t> m_programEnds;
  std::vector<uint8_t> m_programs;

  sgutil::TMngPointer<sgcodec::ICODECDecompressor> m_decompressor;
  std::vector<uint8_t> m_input;
  std::vector<uint8_t> m_output;
};

}  // namespace ure
