#pragma once
// CMultimediaBrowserModelAdapter: the browser model that the research
// browser window puts over the model of a document. It forwards everything
// to that model and, when made, places the document's multimedia items as
// graphic adornments: for each of up to two multimedia managers it reads
// the entries that the manager's index holds for the document, turns each
// entry's location into a text range through the document index, chooses
// a picture, audio, document or representative-icon adornment, and adds it.
// Items at one spot and of one alignment gather into a composite, and past
// the composite's three places into a multimedia list. Every adornment it
// places or is given gets the next graphic id; per id it keeps the
// adornment and an item record.
//
// Index entries, item records and maps are library data: an entry that
// cannot be read (an item the data does not hold, a damaged map, a location
// the index does not know) is skipped and takes no graphic id; the others
// are placed. An adornment added from outside and removed again is let go
// (its slot emptied, its record reset), while ids stay as they were.
// User-interface thread only.

#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "fenkbrowser/model/browsermodel.h"
#include "sgutil/core/mngpointer.h"
#include "urectls/imagelinkstyleinfo.h"

namespace ure {
class IDocumentIndex;
class IMultimediaManager;
struct CMultimediaIndexEntry;
}  // namespace ure

namespace urectls {

class CImageAdornment;

// What the adapter knows of a graphic id.
struct SGraphicRecord {
  // The item's number in its manager; -1 for composites, lists and
  // adornments from outside.
  int32_t itemId = -1;
  // The index entry's representative-image id (0 for composites, lists and
  // outside adornments).
  uint32_t imageId = 255;
  // The item's media type (0 audio, 1 picture, 3 media document).
  int32_t kind = -1;
  // The index entry's last value, carried for the record's users.
  int32_t extra = 0;
  sgutil::TMngPointer<ure::IMultimediaManager> manager;
};

class CMultimediaBrowserModelAdapter : public fenk::CForwardingBrowserModel {
 public:
  // With document id -1 nothing is placed; the managers and the id are not
  // kept. The style goes to every picture made; the anchor to the entries
  // of pictures, media documents and composites.
  CMultimediaBrowserModelAdapter(sgutil::TMngPointer<fenk::IBrowserModel> model,
                                 sgutil::TMngPointer<ure::IDocumentIndex> index, int32_t documentId,
                                 sgutil::TMngPointer<ure::IMultimediaManager> firstManager,
                                 sgutil::TMngPointer<ure::IMultimediaManager> secondManager,
                                 sgutil::TMngPointer<IImageLinkStyleInfo> style,
                                 std::array<double, 2> imageAnchor, bool showPictures,
                                 bool keepLinkedPictures);

  // Gives the entry the next graphic id and places it as the adapter's own.
  void AddGraphicAdornment(const fenk::CGraphicAdornmentEntry& entry) override;
  // Forwarded; an entry that was added from outside is let go as well, and
  // so is a composite or list the adapter made there, with what it holds
  // from outside.
  void RemoveGraphicAdornment(uint32_t position, uint32_t kind, uint32_t alignment) override;

  void SetImageAnchor(std::array<double, 2> anchor) { m_imageAnchor = anchor; }
  // Empty for a let-go id or when there are none; throws std::out_of_range
  // "invalid vector<T> subscript" for an id past a non-empty list.
  sgutil::TMngPointer<fenk::IGraphicAdornment> GetGraphicAdornment(int32_t id) const;
  sgutil::TMngPointer<CImageAdornment> GetImageAdornment(int32_t id) const;
  // The default record when there are none; throws like GetGraphicAdornment.
  SGraphicRecord GetGraphicRecord(int32_t id) const;
  int32_t GetGraphicCount() const { return static_cast<int32_t>(m_graphics.size()); }

  // The text range [start, end) of an index entry's location; -1 in both
  // when the index does not have it.
  static void ComputeItemRange(ure::IDocumentIndex& index, const ure::CMultimediaIndexEntry& entry,
                               int32_t& start, int32_t& end);

 private:
  struct SPlacedEntry;

  void AddDocumentItems(const sgutil::TMngPointer<ure::IMultimediaManager>& manager,
                        int32_t documentId, const sgutil::TMngPointer<IImageLinkStyleInfo>& style);
  int32_t NewId(const sgutil::TMngPointer<fenk::IGraphicAdornment>& adornment,
                const SGraphicRecord& record);
  void AddWithMerging(const fenk::CGraphicAdornmentEntry& entry);
  // Lets an entry's adornment go when it came from outside; a composite or
  // list the adapter made is let go with the outside adornments it holds.
  void Release(int32_t id, int32_t depth);

  sgutil::TMngPointer<ure::IDocumentIndex> m_index;
  std::vector<SGraphicRecord> m_records;
  std::vector<sgutil::TMngPointer<fenk::IGraphicAdornment>> m_graphics;
  std::array<double, 2> m_imageAnchor;
  bool m_showPictures;
  bool m_keepLinkedPictures;
  std::set<int32_t> m_outsideIds;
};

}  // namespace urectls
