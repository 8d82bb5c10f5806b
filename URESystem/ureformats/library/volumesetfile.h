#pragma once
// CVolumeSetFile: the reader of a volume-set file (".SET"; layout in
// docs/formats/publication.md), which describes a publication made of
// several volumes: its catalogue record and a titles index that spans the
// volumes and locates a set-wide document number in them. Opening reads the
// header, the directory and the titles index; the catalogue record is read
// on first request.
//
// Nothing is locked: calls, the first GetTitleInfo included, must not
// overlap.

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"
#include "sgutil/streams/stream.h"
#include "ureformats/publication/chunkdirectory.h"
#include "ureformats/publication/publicationdocumenttitlesindex.h"
#include "ureformats/publication/titleinforecord.h"

namespace ure {

SG_DECLARE_EXCEPTION(CVolumeSetFileFormatException, sgutil::CFormatException);

class CVolumeSetFile {
 public:
  // Opens the file over the shared buffer, which it keeps. Throws
  // CVolumeSetFileFormatException for another file type ("The file was not
  // a Volume set file."), another version ("Invalid Volume set file
  // version."), a missing header byte ("Invalid header for a Volume Set
  // file."), a directory cut short, or a titles index chunk that does not
  // lie inside the file; errors of the URES header and the titles index
  // propagate.
  explicit CVolumeSetFile(const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer);
  virtual ~CVolumeSetFile();
  CVolumeSetFile(const CVolumeSetFile&) = delete;
  CVolumeSetFile& operator=(const CVolumeSetFile&) = delete;

  // Read from chunk 0 on first call; the defaults without one. Throws
  // CVolumeSetFileFormatException for a chunk outside the file.
  const CTitleInfoRecord& GetTitleInfo();

  // The titles index; without one CVolumeSetFileFormatException "The file
  // did not contain title info data.", as from the operations below.
  CPublicationDocumentTitlesIndex& GetTitlesIndex();
  uint32_t GetVolumeCount();
  uint32_t GetTitleSetCount();
  // The volume that holds set-wide document number `document` and its
  // number there. False, with both outputs 0, when the volumes' counts do
  // not reach it.
  bool LocateDocument(uint32_t document, uint32_t& volume, uint32_t& volumeDocument);
  // The documents of the first `volumes` volumes (those the locating walk
  // reaches), and the count of one volume (0 past them).
  uint64_t GetDocumentCount(uint32_t volumes);
  uint32_t GetVolumeDocumentCount(uint32_t volume);
  // The item's (volume, document) pairs; returns their count.
  uint32_t GetEntryLocations(uint32_t item, std::vector<std::pair<uint32_t, uint32_t>>& pairs);

 private:
  static constexpr uint32_t kChunkSlots = 3;

  sgutil::TMngPointer<sgutil::IStreamBuffer> m_buffer;
  sgutil::TStream<char> m_stream;
  CTitleInfoRecord m_titleInfo;
  bool m_titleInfoLoaded = false;
  uint8_t m_chunkCount = 0;
  std::unique_ptr<CPublicationDocumentTitlesIndex> m_titlesIndex;
  std::array<SChunk, kChunkSlots> m_chunks{};
};

}  // namespace ure
