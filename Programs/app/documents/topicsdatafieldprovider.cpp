/*
 * Writes the hits of looked-up topics as lines of text and opens the multimedia ones when their
 * links are followed. Document and verse hits become the builder's own reference links; audio,
 * picture and document-file items become ranges this class keeps itself, one list for each link
 * kind. For these it also maps the line's start to a pair of topic and hit numbers.
 * GetLinksOverlappingRange reports the ranges, and LinkSelected goes back from the start through
 * the map to the hit, its manager and an open handler. The topics must therefore stay in place
 * after the body is written.
 */
#include "app/documents/topicsdatafieldprovider.h"

#include <algorithm>

#include "app/internal/resultdocumenttext.h"
#include "app/preferences/applicationpreferencesfacade.h"
#include "fenkapputil/bibleversetable.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkboimp/bible/biblecitation.h"
#include "fenkboimp/bible/elqbiblecitationformatter.h"
#include "platform/windows/window.h"
#include "sgmmutil/waveoutdevice.h"
#include "sgutil/core/exception.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/files/fileurl.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/multimedia/contentdata.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/publication/ipublication.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/references/publicationcitationbuilder.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/idocumentindex.h"
#include "ure/ureexceptions.h"
#include "ureappframework/browser/researchdocumenteditoropenhandler.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/citations/publicationcitationformatter.h"
#include "ureformats/multimedia/multimediadata.h"

namespace {

using ureapputil::CLookupHit;

// The string that says the query holds no topics.
constexpr uint16_t kNoTopicsText = 32089;
// Multimedia kinds of items.
constexpr uint8_t kAudioKind = 0;
constexpr uint8_t kPictureKind = 1;
constexpr uint8_t kDocumentKind = 3;
// Item types whose location names a file.
constexpr uint32_t kLocationType = 2;
// Items of this type hold numbered records that can replace the title and add a destination or
// page to the address.
constexpr uint32_t kRecordsType = 3;
// The document files' sub-kind of sections (records with destinations).
constexpr uint8_t kSectionsSubKind = 2;

fenk::CFENKString Codes(std::initializer_list<char16_t> codes) {
  return fenk::CFENKString(std::u16string(codes));
}

std::u16string ToWide(const fenk::CFENKString& text) {
  return fenk::FENKToWString(text, 0xFFFF, 0);
}

// The digits are plain ASCII, so widening each one is the whole conversion: 12 becomes u"12".
std::u16string Decimal(uint32_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// The volume of a set and the document's number there; false when the
// document is not one of the set's.
bool VolumeOf(ure::IPublication& publication, int32_t document,
              sgutil::TMngPointer<ure::IPublication>& volume, uint32_t& within) {
  // A publication that is not a volume set has no volumes to choose from, so the caller gets false
  // with both outputs untouched.
  auto* set = dynamic_cast<ure::IVolumeSetPublication*>(&publication);
  if (set == nullptr || document < 0) return false;
  uint32_t number = 0;
  set->GetVolumeOfDocument(static_cast<uint32_t>(document), number, within);
  // The number within the volume is already written when the volume turns out null, so callers may
  // use the outputs only after true.
  volume = set->GetVolume(number);
  return volume != nullptr;
}

}  // namespace

CTopicsDataFieldProvider::CTopicsDataFieldProvider(
    fenk::ITextLinkEventListener* browserListener, platform::WindowHandle browserWindow,
    const ureapputil::CLookupItemList* topics, ure::IReferenceWorkCollection* referenceWorks,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& researchObjects,
    const fenk::CFENKString* text, int32_t citationFormatFlags,
    const sgutil::TMngPointer<sgmmutil::CWaveOutDevice>& waveOutDevice)
    : m_browserListener(browserListener),
      m_browserWindow(browserWindow),
      m_topics(topics),
      m_referenceWorks(referenceWorks),
      m_researchObjects(researchObjects),
      m_text(text),
      m_citationFormatFlags(citationFormatFlags),
      m_waveOutDevice(waveOutDevice) {}

CTopicsDataFieldProvider::~CTopicsDataFieldProvider() = default;

// Each hit writer appends its complete line or nothing, so a hit that cannot be shown leaves no
// gap. The heading comes first and stays even when none of its hits can be written.
void CTopicsDataFieldProvider::ProvideDataField(
    const fenk::CFENKString& fieldName,
    ureappframework::CCompositeIndexedDocumentBuilder& builder) {
  using namespace resultdocument;
  const uint16_t language = builder.GetLanguage();
  if (fieldName != BodyFieldName()) return;
  if (m_topics == nullptr || m_topics->empty()) {
    fenk::CFENKString text = ProgramText(kNoTopicsText, language);
    text.push_back(kLineBreakCode);
    text.push_back(kLineBreakCode);
    if (m_text != nullptr) text += *m_text;
    builder.AppendText(language, text);
    m_hasContent = true;
    return;
  }
  // Made at the first verse: only verses need the language's citations.
  sgutil::TMngPointer<fenk::IBibleCitationFormatter> verses;
  for (size_t topic = 0; topic < m_topics->size(); ++topic) {
    const ureapputil::CLookupItem& item = (*m_topics)[topic];
    builder.AppendText(language, Heading(item.keyText));
    for (size_t hit = 0; hit < item.hits.size(); ++hit) {
      const CLookupHit& found = item.hits[hit];
      if (found.kind == CLookupHit::kTopicDocument || found.kind == CLookupHit::kVersePlace) {
        if (found.kind == CLookupHit::kVersePlace && verses == nullptr) {
          verses = fenk::CreateELQBibleCitationFormatter(language, 0, false, false);
        }
        // The formatter is null until the first verse has been met; WriteDocumentHit needs it for
        // verses alone.
        WriteDocumentHit(builder, language, found, verses.Get());
      } else if (found.kind == CLookupHit::kMultimediaItem) {
        WriteMultimediaHit(builder, language, found, static_cast<int32_t>(topic),
                           static_cast<int32_t>(hit));
      }
    }
    m_hasContent = true;
    // With three topics, positions are taken after topics 0 and 1: the separators stand between
    // topics, not below the last.
    if (topic + 1 < m_topics->size() && builder.GetSegmentCount() > 0) {
      m_linePositions.push_back(
          static_cast<int32_t>(builder.GetSegmentEnd(builder.GetSegmentCount() - 1)));
    }
  }
}

// Reads value1 as the reference work's index, value2 as the document's number in the whole work,
// value3 as the place in the document and value4 as a verse number. All early returns come before
// the first append.
void CTopicsDataFieldProvider::WriteDocumentHit(
    ureappframework::CCompositeIndexedDocumentBuilder& builder, uint16_t language,
    const CLookupHit& hit, fenk::IBibleCitationFormatter* formatter) {
  using namespace resultdocument;
  // Both numbers are cast to unsigned below, where -1 would become a huge index.
  if (m_referenceWorks == nullptr || hit.value1 < 0 || hit.value2 < 0) return;
  sgutil::TMngPointer<ure::IReferenceWorkPublication> work;
  try {
    m_referenceWorks->GetReferenceWorkPublication(work, static_cast<uint32_t>(hit.value1));
  } catch (const ure::CPublicationNotAvailableException&) {
    // A work that is not available costs only this line; the remaining hits are still written.
    return;
  }
  if (work == nullptr) return;
  const uint32_t document = static_cast<uint32_t>(hit.value2);
  const bool valid = document < work->GetDocumentCount();
  fenk::CFENKString text;
  // Remains -1 unless a verse's paragraph is found below.
  int32_t targetLength = -1;
  sgutil::TMngPointer<ure::IPublication> volume;
  uint32_t within = 0;
  if (hit.kind == CLookupHit::kVersePlace) {
    if (!VolumeOf(*work, hit.value2, volume, within) || formatter == nullptr || hit.value4 < 0)
      return;
    uint32_t book = 0;
    uint32_t chapter = 0;
    uint32_t verse = 0;
    fenkapputil::CBibleVerseTable::GetInstance().GetBookChapterVerse(
        static_cast<uint32_t>(hit.value4), book, chapter, verse);
    // A verse number outside the table names no verse.
    if (book == 0 || book > 255 || chapter > 255 || verse > 255) return;
    fenk::CFENKString citation;
    // The check above keeps these casts from wrapping: chapter 256 would otherwise turn into 0.
    fenk::CBibleCitation(static_cast<uint8_t>(book), static_cast<uint8_t>(chapter),
                         static_cast<uint8_t>(verse))
        .Format(citation, *formatter);
    text = volume->GetSymbol() + Codes({kSpaceCode}) + citation;
    // Finding the paragraph only adds a length to the link. Without an index or a matching
    // paragraph the line is written all the same, with the length left at -1.
    if (within < volume->GetDocumentCount() && hit.value3 != -1) {
      const sgutil::TMngPointer<ure::IDocumentIndex> index = volume->GetDocumentIndex(within);
      ure::IDocumentIndex::CTextRange paragraph;
      if (index != nullptr && index->FindParagraph(paragraph, hit.value3))
        targetLength = paragraph.GetWord(2);
    }
  } else if (!valid) {
    fenk::CFENKString title;
    text = work->GetSymbol() + Codes({kSpaceCode});
    text += title;
  } else {
    // From here the volume and the number within it are used, because title, index and format
    // information belong to the single volume, not to the set.
    if (!VolumeOf(*work, hit.value2, volume, within) || within >= volume->GetDocumentCount())
      return;
    const sgutil::TMngPointer<ure::IDocumentIndex> index = volume->GetDocumentIndex(within);
    const sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> format =
        volume->GetReferenceFormatInfo();
    fenk::CFENKString title;
    volume->GetDocumentTitle(within, title);
    if (index != nullptr && format != nullptr) {
      ure::CPublicationCitationInfo citation;
      ure::CPublicationCitationBuilder citations;
      citations.BuildFromPublication(*volume, *index, citation);
      citations.BuildFromDocumentIndex(*index, 0, -1, citation);
      // Replaces the citation's strings with the title just read from the volume.
      citation.GetStrings() = {title};
      ureapputil::CPublicationCitationFormatter formatted(
          {1, 2, 3, 4, 5, 7, 8, 9, 10, 11},
          ureapputil::CDocumentDescriptionFormat(0, 1, 0, 1, 0, 0));
      formatted.Format(text, citation, *format);
    }
    // Reached with empty text when the index or format information is missing, or when the
    // formatter produced nothing; symbol and title then make the line.
    if (text.empty()) text = volume->GetSymbol() + Codes({kSpaceCode}) + title;
  }
  if (text.empty()) return;
  ure::CDocumentReference reference;
  // Built from the hit's own numbers in the whole work, not from the volume and the number within
  // it, which served only for the wording.
  m_referenceWorks->MakeDocumentReference(reference, static_cast<uint32_t>(hit.value1), hit.value2);
  builder.AppendReferenceLinkText(language, reference, static_cast<uint32_t>(hit.value3),
                                  static_cast<uint32_t>(targetLength), text);
  // Taken before the line break is appended, while the link is the last segment. The second number
  // tells the entries apart: 0 for documents and verses, 1 to 4 for the multimedia lines.
  m_entryPositions.push_back(
      {static_cast<int32_t>(builder.GetSegmentStart(builder.GetSegmentCount() - 1)), 0});
  builder.AppendText(language, Codes({kLineBreakCode}));
}

sgutil::TMngPointer<ure::IMultimediaManager> CTopicsDataFieldProvider::ManagerOf(
    const CLookupHit& hit) {
  if (m_researchObjects == nullptr || hit.value5 < 0) return {};
  const std::vector<ureapputil::CMultimediaManagerInfo> managers =
      m_researchObjects->GetMultimediaManagers();
  // The index comes from the reference works' data: one past the library's
  // sets names none.
  if (static_cast<size_t>(hit.value5) >= managers.size()) return {};
  // The list is a local copy; the returned pointer keeps its own hold on the manager after the
  // list is gone.
  return managers[static_cast<size_t>(hit.value5)].manager;
}

// Fills the header only when it returns true. Item numbers come from the hits, so both ends of the
// range are checked: with 10 items, -1 and 10 are refused.
bool CTopicsDataFieldProvider::ReadHeader(ure::IMultimediaManager& manager, int32_t item,
                                          SItemHeader& header) {
  const sgutil::TMngPointer<ure::IMultimediaData> data = manager.GetData();
  if (data == nullptr || item < 0 || static_cast<uint32_t>(item) >= data->GetItemCount())
    return false;
  uint8_t third = 0;
  std::u16string second;
  uint32_t id = 0;
  // The call also delivers a third byte, a second text and an id, which are dropped here.
  data->GetItemHeader(static_cast<uint32_t>(item), header.type, header.kind, header.subKind, third,
                      header.title, second, id);
  return true;
}

// Every early return gives a result whose present flag was never set. The item is tested here only
// for being negative; both callers run ReadHeader first, which also checks it against the item
// count.
CTopicsDataFieldProvider::SDocumentRecord CTopicsDataFieldProvider::ReadRecord(
    ure::IMultimediaManager& manager, int32_t item, int32_t record) {
  SDocumentRecord result;
  const sgutil::TMngPointer<ure::IMultimediaData> data = manager.GetData();
  if (data == nullptr || item < 0 || record < 0) return result;
  std::vector<char> bytes(data->GetItemTaggedDataSize(static_cast<uint32_t>(item)));
  if (!bytes.empty()) {
    // Cut down to the number of bytes really read, so the reader does not run into the zeros that
    // filled the buffer.
    bytes.resize(data->ReadItemTaggedData(static_cast<uint32_t>(item), 0,
                                          static_cast<uint32_t>(bytes.size()), bytes.data()));
  }
  // Built on the buffer's address and size, so the buffer must have its final length by now.
  ure::CTaggedDataReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (!reader.FindDataEntry()) return result;
  sgutil::TMngPointer<ure::CStyledTextFieldsReader> records;
  reader.ReadNestedReader(records);
  if (records == nullptr || static_cast<uint32_t>(record) >= records->GetCount()) return result;
  ure::CStyledTextFields fields;
  records->GetAt(fields, static_cast<uint32_t>(record));
  // Set only once the record has been read, so callers can tell a record with empty fields from
  // none.
  result.present = true;
  result.namedDestination = ToWide(fields.thirdText);
  result.page = fields.number;
  // The record's title stands in for the item's.
  result.title = fields.firstText;
  return result;
}

// Keeps three records of one line in step: the entry position, the link range in the list of its
// kind, and the map from start to hit. All use the start taken before the line is appended.
void CTopicsDataFieldProvider::WriteMultimediaHit(
    ureappframework::CCompositeIndexedDocumentBuilder& builder, uint16_t language,
    const CLookupHit& hit, int32_t topic, int32_t hitIndex) {
  using namespace resultdocument;
  const sgutil::TMngPointer<ure::IMultimediaManager> manager = ManagerOf(hit);
  if (manager == nullptr) return;
  SItemHeader header;
  if (!ReadHeader(*manager, hit.value6, header)) return;
  fenk::CFENKString text(header.title);
  // An item without a title has no line to link.
  if (text.empty()) return;
  // Must be read before any append for this hit, as it is the key LinkSelected will look for.
  const int32_t start = static_cast<int32_t>(builder.GetTextEnd());
  SLinkRanges* ranges = nullptr;
  switch (header.kind) {
    case kAudioKind:
      ranges = &m_audioLinks;
      m_entryPositions.push_back({start, 1});
      break;
    case kPictureKind:
      ranges = &m_collectionLinks;
      m_entryPositions.push_back({start, 2});
      break;
    case kDocumentKind:
      ranges = &m_fileLinks;
      if (header.subKind != kSectionsSubKind) {
        m_entryPositions.push_back({start, 3});
      } else {
        m_entryPositions.push_back({start, 4});
        // A hit with value8 of -1 means the item itself and keeps the item's title. The swap
        // happens before the append, so the link's end is measured on the text really written.
        if (header.type == kRecordsType && hit.value8 != -1) {
          const SDocumentRecord record = ReadRecord(*manager, hit.value6, hit.value8);
          if (record.present && !record.title.empty()) text = record.title;
        }
      }
      break;
    default:
      // Video and other kinds: the title alone, without a link.
      break;
  }
  if (ranges != nullptr) {
    ranges->starts.push_back(start);
    // Numbers are kept instead of a pointer to the hit, so HitOfLink can check them against the
    // list as it is when the link is followed.
    m_linkTargets[start] = {topic, hitIndex};
  }
  builder.AppendText(language, text);
  // Pairs with the start pushed above; nothing returns in between, so the same index in both lists
  // describes one link.
  if (ranges != nullptr) ranges->ends.push_back(static_cast<int32_t>(builder.GetTextEnd()));
  builder.AppendText(language, Codes({kLineBreakCode}));
}

CTopicsDataFieldProvider::SLinkRanges* CTopicsDataFieldProvider::RangesOf(int32_t kind) {
  switch (kind) {
    case kAudioLink:
      return &m_audioLinks;
    case kCollectionLink:
      return &m_collectionLinks;
    case kFileLink:
      return &m_fileLinks;
    default:
      return nullptr;
  }
}

// Goes through the lists kind by kind, so the links come out grouped by kind and not in the order
// of the text.
void CTopicsDataFieldProvider::GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                                        std::vector<fenk::CTextLink>& links) {
  for (const int32_t kind : {kAudioLink, kCollectionLink, kFileLink}) {
    const SLinkRanges& ranges = *RangesOf(kind);
    const size_t count = std::min(ranges.starts.size(), ranges.ends.size());
    for (size_t i = 0; i < count; ++i) {
      const uint32_t linkStart = static_cast<uint32_t>(ranges.starts[i]);
      const uint32_t linkEnd = static_cast<uint32_t>(ranges.ends[i]);
      // The ends are exclusive: a link at 10 to 20 overlaps 19 to 30 but not 20 to 30.
      if (linkStart < end && start < linkEnd) {
        links.emplace_back(linkStart, linkEnd, kind, m_visited.count(linkStart) != 0 ? 1 : 0);
      }
    }
  }
}

void CTopicsDataFieldProvider::MarkLink(const fenk::CTextLink& link) {
  // The start alone identifies a link, because every linked line holds text and no two can begin
  // at the same place.
  m_visited.insert(link.GetStart());
}

// This and the next three only pass the event on; without a browser listener it is dropped.
void CTopicsDataFieldProvider::LinkEntered(const fenk::CTextLink& link,
                                           const sggui::CPoint& point) {
  if (m_browserListener != nullptr) m_browserListener->LinkEntered(link, point);
}
void CTopicsDataFieldProvider::LinkExited(const fenk::CTextLink& link, const sggui::CPoint& point) {
  if (m_browserListener != nullptr) m_browserListener->LinkExited(link, point);
}
void CTopicsDataFieldProvider::LinkMouseMoved(const fenk::CTextLink& link,
                                              const sggui::CPoint& point) {
  if (m_browserListener != nullptr) m_browserListener->LinkMouseMoved(link, point);
}
void CTopicsDataFieldProvider::LinkMouseDown(const fenk::CTextLink& link,
                                             const sggui::CPoint& point) {
  if (m_browserListener != nullptr) m_browserListener->LinkMouseDown(link, point);
}

// Both numbers are checked against the present topics, which may have changed since the body was
// written. The result points into that list and holds only as long as the list is left alone.
const CLookupHit* CTopicsDataFieldProvider::HitOfLink(int32_t start) const {
  const auto found = m_linkTargets.find(start);
  if (found == m_linkTargets.end() || m_topics == nullptr) return nullptr;
  const auto [topic, hit] = found->second;
  if (topic < 0 || static_cast<size_t>(topic) >= m_topics->size()) return nullptr;
  const ureapputil::CLookupItem& item = (*m_topics)[static_cast<size_t>(topic)];
  if (hit < 0 || static_cast<size_t>(hit) >= item.hits.size()) return nullptr;
  return &item.hits[static_cast<size_t>(hit)];
}

void CTopicsDataFieldProvider::LinkSelected(const fenk::CTextLink& link) {
  // The browser hears of every selected link, whatever its kind; the kinds below kAudioLink end
  // here, with nothing marked or opened by this class.
  if (m_browserListener != nullptr) m_browserListener->LinkSelected(link);
  if (link.GetKind() < kAudioLink) return;
  // Marked before the hit is looked up, so a link whose target cannot be opened still shows as
  // visited.
  MarkLink(link);
  const CLookupHit* hit = HitOfLink(static_cast<int32_t>(link.GetStart()));
  if (hit == nullptr) return;
  // A copy: opening may run messages in which the view changes its topics.
  const CLookupHit target = *hit;
  const sgutil::TMngPointer<ure::IMultimediaManager> manager = ManagerOf(target);
  if (manager == nullptr) return;
  const int32_t kind = link.GetKind();
  // Only an audio link hands the wave device to its handler; the other kinds pass an empty
  // pointer.
  const sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler> handler =
      MakeOpenHandler(kind == kAudioLink ? m_waveOutDevice
                                         : sgutil::TMngPointer<sgmmutil::CWaveOutDevice>());
  if (handler == nullptr) return;
  if (kind == kAudioLink) {
    handler->PlayAudioItem(manager, target.value6);
  } else if (kind == kCollectionLink) {
    // The symbol's codes are copied one by one into the wide string, while the title goes through
    // the text conversion.
    const fenk::CFENKString symbol = manager->GetSymbol();
    handler->OpenMultimedia(m_researchObjects, ToWide(manager->GetTitle()),
                            std::u16string(symbol.begin(), symbol.end()), target.value6,
                            target.value8);
  } else if (kind == kFileLink) {
    SItemHeader header;
    // The header is read again because the composition kept only the topic and hit numbers.
    if (!ReadHeader(*manager, target.value6, header)) return;
    if (header.type != kLocationType && header.type != kRecordsType) return;
    // Stays without a present flag for a plain file or a hit without a record, and the address
    // then gets no destination or page.
    SDocumentRecord record;
    if (header.type == kRecordsType && target.value8 != -1)
      record = ReadRecord(*manager, target.value6, target.value8);
    const sgutil::TMngPointer<ure::IMultimediaData> data = manager->GetData();
    // Missing data gives an empty location, for which DocumentAddress returns an empty address, so
    // nothing is opened.
    const std::u16string location =
        data != nullptr ? data->GetItemLocation(static_cast<uint32_t>(target.value6)) : u"";
    const std::u16string address = DocumentAddress(ToWide(fenk::CFENKString(location)),
                                                   static_cast<uint8_t>(header.type), record);
    if (!address.empty())
      handler->OpenUrlInput(m_researchObjects, address, ToWide(fenk::CFENKString(header.title)));
  }
}

// Strips the scheme and the query, converts the rest to a path and adds viewer parameters. A
// record with destination "ch2" and page 5 gives the path followed by
// #toolbar=0&navpanes=0&nameddest=ch2&page=5; with page 5 alone the ending is &page=5.
std::u16string CTopicsDataFieldProvider::DocumentAddress(const std::u16string& location,
                                                         uint8_t itemType,
                                                         const SDocumentRecord& record) {
  static constexpr std::u16string_view kFileScheme = u"file://";
  const size_t scheme = location.find(kFileScheme);
  // A location without the file scheme yields an empty address, which the caller takes as nothing
  // to open.
  if (scheme == std::u16string::npos) return {};
  std::u16string address = location;
  address.erase(scheme, kFileScheme.size());
  // The query is looked for in what is left, so that its position fits the
  // address it cuts.
  if (const size_t query = address.find(u'?'); query != std::u16string::npos) address.erase(query);
  address = sgutil::FileUrlToPath(address);
  // Tested on the bare path, since the parameters added below are not part of the file's name. A
  // path without a file goes back as it is.
  if (!sgutil::FileExists(address)) return address;
  address += u"#toolbar=0&navpanes=0";
  if (itemType == kRecordsType && record.present) {
    address += u'&';
    if (!record.namedDestination.empty()) {
      address += u"nameddest=" + record.namedDestination;
      if (record.page != 0) address += u'&';
    }
    // Page 0 counts as no page, here and for the separator above.
    if (record.page != 0) address += u"page=" + Decimal(record.page);
  }
  return address;
}

sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler>
CTopicsDataFieldProvider::MakeOpenHandler(
    const sgutil::TMngPointer<sgmmutil::CWaveOutDevice>& device) {
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  // Without the preferences there are no editor ids to open with; LinkSelected gives up on the
  // empty handler.
  if (facade == nullptr) return {};
  platform::WindowHandle frame = m_browserWindow;
  // Climbs from the browser window to its topmost ancestor, which the handler receives as its
  // frame. With no browser window the loop does not run and the frame stays kNoWindow.
  for (platform::WindowHandle up = frame; up != platform::kNoWindow; up = platform::GetParent(up))
    frame = up;
  return sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler>(
      new ureappframework::CResearchDocumentEditorOpenHandler(
          facade->GetResearchDocumentBrowserEditorId(), facade->GetImageViewerEditorId(),
          facade->GetHTMLViewerEditorId(), device, false, frame));
}
