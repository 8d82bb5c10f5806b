/*
 * Places a document's multimedia items into the wrapped browser model as graphic adornments and
 * keeps a numbered register of those graphics. The constructor reads the index entries of two
 * managers, works out the text range of an entry, creates an adornment for it, registers it and
 * hands it to the merging step. That step gathers graphics that share a position and kind into one
 * composite, with a list inside where two of them want the same slot. Graphics added by callers
 * take the same path and are remembered as outside ones, so that removal can free them. An id is
 * an index into two parallel vectors whose slots are emptied but not erased, so an id is not given
 * out twice.
 */
#include "urectls/multimediabrowsermodeladapter.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/model/compositeadornment.h"
#include "sgutil/core/exception.h"
#include "sgutil/files/filesystem.h"
#include "ure/multimedia/contentdata.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/search/idocumentindex.h"
#include "urectls/documentadornment.h"
#include "urectls/imageadornment.h"
#include "urectls/mediaadornments.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace urectls {

namespace model_adapter {

struct SItemInfo {
  uint32_t storage = 0;
  uint8_t mediaType = 0;
  uint8_t subtype = 0;
};

// The header call fills eight values at once; the third byte, both texts and the id are read only
// to satisfy it and are dropped.
SItemInfo ItemInfo(ure::IMultimediaData& data, uint32_t item) {
  SItemInfo info;
  uint8_t third = 0;
  std::u16string first, second;
  uint32_t id = 0;
  data.GetItemHeader(item, info.storage, info.mediaType, info.subtype, third, first, second, id);
  return info;
}

// 1 to 3 stand for themselves, anything else is 0; placements likewise up to 4.
uint32_t Alignment(const ure::CMultimediaIndexEntry& entry) {
  return entry.highPlacement <= 3 ? entry.highPlacement : 0;
}
uint32_t Placement(const ure::CMultimediaIndexEntry& entry) {
  return entry.lowPlacement <= 4 ? entry.lowPlacement : 0;
}

// The composite's place for a placement.
int32_t PlaceOf(uint32_t placement) {
  // Placements 0, 3 and 4 all share slot 0, so graphics with any of these end up in one list when
  // they meet in a composite.
  return placement == 1 || placement == 2 ? int32_t(placement) : 0;
}

// The names cross over here: the alignment goes into Kind and the placement into Alignment. An
// index entry with highPlacement 2 and lowPlacement 1 becomes Kind 2, Alignment 1. Merging and
// removal compare these entry fields, so both must be read in that sense.
fenk::CGraphicAdornmentEntry MakeEntry(
    const sgutil::TMngPointer<fenk::IGraphicAdornment>& adornment, int32_t id, int32_t start,
    int32_t end, uint32_t alignment, uint32_t placement, std::array<double, 2> point, bool flag) {
  fenk::CGraphicAdornmentEntry entry;
  entry.Adornment = adornment;
  entry.Id = id;
  entry.Position = static_cast<uint32_t>(start);
  entry.TextPosition = static_cast<uint32_t>(end);
  entry.Kind = alignment;
  entry.Alignment = placement;
  entry.Scale[0] = point[0];
  entry.Scale[1] = point[1];
  entry.KeepAspectRatio = flag;
  return entry;
}

// The single link of a picture's map: its target item, or -1 when the map
// has not exactly one entry or its link is not an item.
int32_t SingleLinkTarget(ure::IMultimediaData& data, uint32_t item, uint32_t storage) {
  const uint32_t size = data.GetItemTaggedDataSize(item);
  std::vector<char> block(size);
  // The read returns the number of bytes it delivered; cutting the block to it keeps a short read
  // from being parsed with trailing zeros.
  block.resize(data.ReadItemTaggedData(item, 0, size, block.data()));
  sgutil::TMngPointer<ure::CMultipleLinkItemList> map;
  // With storage 1 the map is one entry within the tagged data and has to be found first;
  // otherwise the whole block is the link list itself.
  if (storage == 1) {
    ure::CTaggedDataReader reader(block.data(), static_cast<uint32_t>(block.size()));
    if (reader.FindDataEntry()) map = reader.GetMultipleLinkItems();
  } else {
    map = sgutil::TMngPointer<ure::CMultipleLinkItemList>(
        new ure::CMultipleLinkItemList(block.data(), static_cast<uint32_t>(block.size())));
  }
  if (map == nullptr || map->GetCount() != 1) return -1;
  const ure::CContentLinkTarget target = map->GetItem(0).target;
  return target.kind == 0 ? static_cast<int32_t>(target.number) : -1;
}

// The path is tested only when the URL could be turned into one, so a location that is not a file
// URL counts as a missing file.
bool FileExists(ure::IMultimediaData& data, uint32_t item) {
  std::u16string path;
  // The location is FENK text; the URL is read from its Unicode form.
  return ure::CMultimediaData::GetFilePathFromUrl(
             fenk::FENKToWString(data.GetItemLocation(item), 0xFFFF, 0), path) &&
         sgutil::FileExists(path);
}

}  // namespace model_adapter

CMultimediaBrowserModelAdapter::CMultimediaBrowserModelAdapter(
    sgutil::TMngPointer<fenk::IBrowserModel> model, sgutil::TMngPointer<ure::IDocumentIndex> index,
    int32_t documentId, sgutil::TMngPointer<ure::IMultimediaManager> firstManager,
    sgutil::TMngPointer<ure::IMultimediaManager> secondManager,
    sgutil::TMngPointer<IImageLinkStyleInfo> style, std::array<double, 2> imageAnchor,
    bool showPictures, bool keepLinkedPictures)
    : CForwardingBrowserModel(std::move(model)),
      m_index(std::move(index)),
      m_imageAnchor(imageAnchor),
      m_showPictures(showPictures),
      m_keepLinkedPictures(keepLinkedPictures) {
  // Without a document the adapter starts with no graphics of its own and still takes those added
  // from outside. Otherwise the order of the two calls matters: the first manager's items get the
  // lower ids and are already in the model when the second's are merged with them.
  if (documentId == -1) return;
  AddDocumentItems(firstManager, documentId, style);
  AddDocumentItems(secondManager, documentId, style);
}

int32_t CMultimediaBrowserModelAdapter::NewId(
    const sgutil::TMngPointer<fenk::IGraphicAdornment>& adornment, const SGraphicRecord& record) {
  // The id is the size before both pushes, so with three graphics registered the next gets id 3.
  // The two vectors must grow together, since one id indexes both.
  const auto id = static_cast<int32_t>(m_records.size());
  m_graphics.push_back(adornment);
  m_records.push_back(record);
  return id;
}

void CMultimediaBrowserModelAdapter::AddDocumentItems(
    const sgutil::TMngPointer<ure::IMultimediaManager>& manager, int32_t documentId,
    const sgutil::TMngPointer<IImageLinkStyleInfo>& style) {
  if (m_index == nullptr || manager == nullptr || !manager->HasData() || !manager->HasIndex())
    return;
  std::vector<ure::CMultimediaIndexEntry> entries;
  sgutil::TMngPointer<ure::IMultimediaData> data;
  // A manager whose index or data cannot be read adds nothing, and the other manager is still
  // tried.
  try {
    manager->GetIndex()->GetEntries(static_cast<uint32_t>(documentId), entries);
    data = manager->GetData();
  } catch (const sgutil::CException&) {
    return;
  }
  if (entries.empty() || data == nullptr) return;

  // First pass: pictures off, or pictures whose map has one link, which
  // stand for the linked item.
  std::vector<bool> removed(entries.size(), false);
  // Entries are marked rather than erased, so that i and k keep pointing at the same entries while
  // a picture strikes out others before or after it.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (removed[i]) continue;
    ure::CMultimediaIndexEntry& entry = entries[i];
    // One damaged entry is skipped; the document still shows the others.
    try {
      const model_adapter::SItemInfo info = model_adapter::ItemInfo(*data, entry.itemIndex);
      // With pictures off only media type 1 is struck out, and the search for linked pictures is
      // skipped altogether.
      if (!m_showPictures) {
        if (info.mediaType == 1) removed[i] = true;
        continue;
      }
      if (info.mediaType != 1 || info.subtype != 2 || entry.marker != 0) continue;
      const int32_t target = model_adapter::SingleLinkTarget(*data, entry.itemIndex, info.storage);
      if (target < 0) continue;
      int32_t start = -1, end = -1;
      ComputeItemRange(*m_index, entry, start, end);
      uint8_t high = entry.highPlacement, low = entry.lowPlacement;
      // Looks for the linked item's own entry at the same text start, so that it is not shown
      // twice. If a picture at 120 links to item 7, an entry for item 7 at 120 is removed and
      // gives the picture its placement, while one at 300 stays. With several matches the last
      // one's placement counts.
      for (size_t k = 0; k < entries.size(); ++k) {
        if (k == i || removed[k] || entries[k].itemIndex != uint32_t(target) ||
            entries[k].marker != 0)
          continue;
        int32_t otherStart = -1, otherEnd = -1;
        ComputeItemRange(*m_index, entries[k], otherStart, otherEnd);
        if (otherStart != start) continue;
        removed[k] = true;
        high = entries[k].highPlacement;
        low = entries[k].lowPlacement;
      }
      entry.highPlacement = high;
      entry.lowPlacement = low;
      // Unless linked pictures are kept, the entry now names the linked item, and the second pass
      // builds the graphic from that item's media type. A kept picture still takes over the
      // placement.
      if (!m_keepLinkedPictures) entry.itemIndex = static_cast<uint32_t>(target);
    } catch (const sgutil::CException&) {
      removed[i] = true;
    } catch (const std::out_of_range&) {
      removed[i] = true;
    }
  }

  for (size_t i = 0; i < entries.size(); ++i) {
    if (removed[i]) continue;
    const ure::CMultimediaIndexEntry& entry = entries[i];
    try {
      int32_t start = -1, end = -1;
      ComputeItemRange(*m_index, entry, start, end);
      // An entry whose paragraph, page or verse was not found has no place in the text and gets no
      // graphic.
      if (start == -1 || end == -1) continue;
      const model_adapter::SItemInfo info = model_adapter::ItemInfo(*data, entry.itemIndex);
      const uint32_t r = entry.marker;
      if (r == 255) continue;
      // Items of storage 2 and 3 live in files named by their location; one whose file is absent
      // is left out. This is checked once, while the adapter is built.
      if ((info.storage == 2 || info.storage == 3) &&
          !model_adapter::FileExists(*data, entry.itemIndex))
        continue;
      sgutil::TMngPointer<fenk::IGraphicAdornment> adornment;
      std::array<double, 2> point{0, 0};
      bool flag = false;
      const bool representative = r >= 1 && r <= 4;
      // Marker 0 shows the item's own adornment and 1 to 4 a representative image, with two
      // exceptions: audio also treats 1 as its own, and media type 3 also treats 4 so. Other
      // combinations leave the pointer null.
      switch (info.mediaType) {
        case 0:
          if (r == 0 || r == 1) {
            adornment.Reset(new CAudioAdornment());
          } else if (representative) {
            adornment.Reset(new CRepresentativeImageAdornment(int32_t(r)));
          }
          break;
        case 1:
          point = m_imageAnchor;
          flag = true;
          if (r == 0) {
            adornment.Reset(new CImageAdornment(data.Get(), entry.itemIndex, true, style, false));
          } else if (representative) {
            adornment.Reset(new CRepresentativeImageAdornment(int32_t(r)));
          }
          break;
        case 3:
          point = m_imageAnchor;
          flag = true;
          if (r == 0 || r == 4) {
            adornment.Reset(info.subtype == 2 ? new CDocumentAdornment(false, info.subtype)
                                              : new CDocumentAdornment(false));
          } else if (representative) {
            adornment.Reset(new CRepresentativeImageAdornment(int32_t(r)));
          }
          break;
        default:
          break;
      }
      // An unknown media type or icon kind takes no graphic id.
      if (adornment == nullptr) continue;
      SGraphicRecord record;
      // An itemId other than -1 marks a document item; Release relies on this to keep such
      // graphics registered.
      record.itemId = static_cast<int32_t>(entry.itemIndex);
      record.imageId = r;
      record.kind = info.mediaType;
      record.extra = static_cast<int32_t>(entry.value);
      record.manager = manager;
      // The id must exist before merging, because a composite or list stores it beside the
      // graphic.
      const int32_t id = NewId(adornment, record);
      AddWithMerging(model_adapter::MakeEntry(adornment, id, start, end,
                                              model_adapter::Alignment(entry),
                                              model_adapter::Placement(entry), point, flag));
    } catch (const sgutil::CException&) {
      // An entry that cannot be read is left out; the others show.
    } catch (const std::out_of_range&) {
      // An entry that cannot be read is left out; the others show.
    }
  }
}

// Follow three graphics of one kind and placement at position 50: the first is added as it is, the
// second turns the entry into a composite whose slot holds a list of both, and the third is
// appended to that list.
void CMultimediaBrowserModelAdapter::AddWithMerging(const fenk::CGraphicAdornmentEntry& entry) {
  const SGraphicRecord outside{-1, 0, -1, -1, {}};
  fenk::CGraphicAdornmentSet at;
  Model().GetGraphicAdornmentsAt(entry.Position, at);
  std::vector<fenk::CGraphicAdornmentEntry> same;
  for (const fenk::CGraphicAdornmentEntry& e : at) {
    if (e.Kind == entry.Kind) same.push_back(e);
  }
  // None of the same kind means there is nothing to merge with, and several leave no single
  // partner; in both cases the entry is added separately.
  if (same.size() != 1) {
    Model().AddGraphicAdornment(entry);
    return;
  }
  fenk::CGraphicAdornmentEntry found = same.front();
  // The graphic list holds the composite; a raw pointer serves here.
  auto* composite = dynamic_cast<fenk::CCompositeAdornment*>(found.Adornment.Get());
  if (composite == nullptr) {
    // The lone graphic's entry gives way to the composite's, and the graphic moves into a slot
    // under its old id, so looking it up by that id still works.
    Model().RemoveGraphicAdornment(found.Position, found.Kind, found.Alignment);
    composite = new fenk::CCompositeAdornment();
    // The managed pointer takes hold of the new composite before it is passed on; the raw pointer
    // beside it is only for calling its methods.
    const sgutil::TMngPointer<fenk::IGraphicAdornment> owner(composite);
    composite->SetPart(found.Adornment, found.Id, model_adapter::PlaceOf(found.Alignment), false);
    const int32_t id = NewId(owner, outside);
    Model().AddGraphicAdornment(model_adapter::MakeEntry(owner, id, int32_t(entry.Position),
                                                         int32_t(entry.TextPosition), entry.Kind, 4,
                                                         m_imageAnchor, true));
  } else if (found.Alignment == 4) {
    // A composite starts with Alignment 4 and changes to 3 when a further graphic joins. Alignment
    // is part of what identifies an entry on removal, so the entry is taken out under the old
    // value and added again under the new one.
    Model().RemoveGraphicAdornment(found.Position, found.Kind, found.Alignment);
    found.Alignment = 3;
    Model().AddGraphicAdornment(found);
  }
  const int32_t place = model_adapter::PlaceOf(entry.Alignment);
  sgutil::TMngPointer<fenk::IGraphicAdornment> inPlace;
  composite->GetPartInSlot(inPlace, place);
  if (inPlace == nullptr) {
    composite->SetPart(entry.Adornment, entry.Id, place, false);
  } else if (auto* list = dynamic_cast<CMultimediaAdornment*>(inPlace.Get()); list != nullptr) {
    list->AddEntry(entry.Adornment, entry.Id);
  } else {
    // The id has to be read before the part is removed, while inPlace holds on to the graphic
    // itself. Both then go into a list that gets an id of its own and takes over the slot.
    const int32_t oldId = composite->GetSlotId(place);
    composite->RemovePart(place);
    auto* created = new CMultimediaAdornment();
    const sgutil::TMngPointer<fenk::IGraphicAdornment> owner(created);
    created->AddEntry(inPlace, oldId);
    created->AddEntry(entry.Adornment, entry.Id);
    const int32_t id = NewId(owner, outside);
    composite->SetPart(owner, id, place, false);
  }
}

void CMultimediaBrowserModelAdapter::AddGraphicAdornment(
    const fenk::CGraphicAdornmentEntry& entry) {
  fenk::CGraphicAdornmentEntry own = entry;
  // The caller's id is replaced, since it could coincide with an index already in use here.
  // Remembering the new one is what lets Release free the graphic later.
  own.Id = NewId(entry.Adornment, SGraphicRecord{-1, 0, -1, -1, {}});
  m_outsideIds.insert(own.Id);
  AddWithMerging(own);
}

void CMultimediaBrowserModelAdapter::RemoveGraphicAdornment(uint32_t position, uint32_t kind,
                                                            uint32_t alignment) {
  fenk::CGraphicAdornmentSet at;
  // The ids come from the model's entries, so they must be collected and released before the model
  // drops the entry below.
  Model().GetGraphicAdornmentsAt(position, at);
  for (const fenk::CGraphicAdornmentEntry& e : at) {
    if (e.Kind != kind || e.Alignment != alignment) continue;
    // An adornment from outside is let go with its entry: views that add
    // and remove markers again and again would otherwise keep them all,
    // also those gathered with others at one spot.
    Release(e.Id, 0);
  }
  Model().RemoveGraphicAdornment(position, kind, alignment);
}

void CMultimediaBrowserModelAdapter::Release(int32_t id, int32_t depth) {
  if (id < 0 || size_t(id) >= m_graphics.size()) return;
  // Only the contents of the slot are cleared; erasing it would shift every later id.
  const auto letGo = [&] {
    m_graphics[size_t(id)].Reset();
    m_records[size_t(id)] = SGraphicRecord();
  };
  // This test has to come first: an outside graphic in a list within a composite arrives with
  // depth 2, where the check below would return without freeing it.
  if (m_outsideIds.erase(id) != 0) {
    letGo();
    return;
  }
  // The adapter nests a list in a composite, and nothing deeper.
  if (m_records[size_t(id)].itemId != -1 || depth > 1) return;
  // This pointer holds the container while its parts are released and its own slot is cleared. The
  // container goes last, because the ids of its parts are read from it.
  const sgutil::TMngPointer<fenk::IGraphicAdornment> adornment = m_graphics[size_t(id)];
  if (const auto* composite = dynamic_cast<const fenk::CCompositeAdornment*>(adornment.Get())) {
    for (int32_t slot = 0; slot < fenk::CCompositeAdornment::kSlotCount; ++slot) {
      Release(composite->GetSlotId(slot), depth + 1);
    }
    letGo();
  } else if (const auto* list = dynamic_cast<const CMultimediaAdornment*>(adornment.Get())) {
    for (int32_t i = 0; i < list->GetEntryCount(); ++i) Release(list->GetEntryId(i), depth + 1);
    letGo();
  }
}

sgutil::TMngPointer<fenk::IGraphicAdornment> CMultimediaBrowserModelAdapter::GetGraphicAdornment(
    int32_t id) const {
  // An empty register answers any id with null, whereas a filled one throws for an id out of
  // range. A released id is still in range and gives null.
  if (m_graphics.empty()) return {};
  if (id < 0 || size_t(id) >= m_graphics.size())
    throw std::out_of_range("invalid vector<T> subscript");
  return m_graphics[size_t(id)];
}

sgutil::TMngPointer<CImageAdornment> CMultimediaBrowserModelAdapter::GetImageAdornment(
    int32_t id) const {
  return GetGraphicAdornment(id).DynamicCast<CImageAdornment>();
}

SGraphicRecord CMultimediaBrowserModelAdapter::GetGraphicRecord(int32_t id) const {
  if (m_records.empty()) return {};
  if (id < 0 || size_t(id) >= m_records.size())
    throw std::out_of_range("invalid vector<T> subscript");
  return m_records[size_t(id)];
}

// Both results stay -1 unless a range is found, and they are set together. The entry's kind
// decides how its two numbers are read; they count from 1, and 0 means not given.
void CMultimediaBrowserModelAdapter::ComputeItemRange(ure::IDocumentIndex& index,
                                                      const ure::CMultimediaIndexEntry& entry,
                                                      int32_t& start, int32_t& end) {
  using CTextRange = ure::IDocumentIndex::CTextRange;
  start = -1;
  end = -1;
  const int32_t a = entry.number;
  const int32_t b = entry.subNumber;
  // Paragraph records: (index, start, length, number); pages: (index,
  // number, start, length).
  // A record from the index file whose start is negative or whose end
  // passes the 32-bit range is damaged: its paragraph has no range.
  const auto endOf = [](const CTextRange& paragraph) -> int64_t {
    // The sum is made in 64 bits so that it cannot wrap: start 2147483000 with length 1000 gives
    // 2147484000, which is above INT32_MAX and yields -1.
    const int64_t from = paragraph.GetWord(1);
    const int64_t to = from + paragraph.GetWord(2);
    return from < 0 || to < from || to > INT32_MAX ? -1 : to;
  };
  const auto take = [&](const CTextRange& paragraph) {
    if (endOf(paragraph) == -1) return;
    start = paragraph.GetWord(1);
    end = int32_t(endOf(paragraph));
  };
  const auto paragraphAt = [&](int32_t position) {
    CTextRange paragraph;
    if (index.FindParagraph(paragraph, position)) take(paragraph);
  };
  switch (entry.kind) {
    case 0: {
      ure::IDocumentIndex::CChapterInfo chapter;
      if (a != 0 && index.FindChapterByNumber(a, chapter)) paragraphAt(chapter.GetTextStart());
      break;
    }
    case 1: {
      std::vector<ure::IDocumentIndex::CVerseInfo> verses;
      if (a != 0 && b != 0 && index.FindVersesByNumber(a, b, verses) && !verses.empty()) {
        // Several verses may answer to one number; the first gives the place, and the range covers
        // the whole paragraph found there.
        paragraphAt(verses.front().GetTextStart());
      }
      break;
    }
    case 2: {
      CTextRange page, paragraph;
      if (a != 0 && index.FindPageByNumber(a, page) && index.GetPageParagraphCount(page) >= 1) {
        index.GetPageParagraph(paragraph, page, 0);
        take(paragraph);
      }
      break;
    }
    case 3: {
      CTextRange first, last;
      if (a != 0 && index.FindParagraphByNumber(a, first)) {
        take(first);
        // A second number stretches the range to the end of that paragraph: a first one covering
        // 100 to 150 and a last one starting at 200 with length 30 give 100 to 230. If the last
        // does not start after the first, the range stays with the first.
        if (start != -1 && b != 0 && index.FindParagraphByNumber(b, last) &&
            last.GetWord(1) > first.GetWord(1) && endOf(last) != -1) {
          end = int32_t(endOf(last));
        }
      }
      break;
    }
    case 4: {
      const uint32_t count = index.GetParagraphCount();
      // Here the numbers are ordinals among all paragraphs, so 3 and 5 read the records at index 2
      // and 4. A negative number becomes a huge unsigned one and fails the comparison.
      if (a != 0 && count >= uint32_t(a)) {
        CTextRange paragraph;
        index.GetParagraph(paragraph, uint32_t(a - 1));
        take(paragraph);
        // A last paragraph before the first would end the range before it
        // starts; it counts only from the first on.
        if (start != -1 && b != 0 && b >= a && uint32_t(b) <= count) {
          CTextRange last;
          index.GetParagraph(last, uint32_t(b - 1));
          // A damaged last paragraph yields -1, which is below any valid start, so the end of the
          // first one stays.
          if (endOf(last) >= start) end = int32_t(endOf(last));
        }
      }
      break;
    }
    case 5: {
      CTextRange paragraph, page;
      uint32_t ordinal = 0;
      // The paragraph is found by its number and counts only if the page it lies on carries the
      // number a.
      if (a != 0 && b != 0 && index.FindParagraphByNumber(b, paragraph) &&
          index.FindParagraphPage(paragraph, page, ordinal) && page.GetWord(1) == a) {
        take(paragraph);
      }
      break;
    }
    case 6: {
      CTextRange page, paragraph;
      // Takes the paragraph by its place on the page: a 12 and b 2 mean index 1 on page 12,
      // provided that page has at least two paragraphs.
      if (a != 0 && b != 0 && index.FindPageByNumber(a, page) &&
          index.GetPageParagraphCount(page) >= uint32_t(b)) {
        index.GetPageParagraph(paragraph, page, uint32_t(b - 1));
        take(paragraph);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace urectls
