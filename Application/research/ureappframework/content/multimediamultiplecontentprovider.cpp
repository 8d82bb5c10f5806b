/*
 * Builds a page that lists multimedia items one to a paragraph, and acts on the links laid over
 * those lines. The constructor writes title and lines into a composite document in memory; while
 * the lines are written, the field provider records each link's text range, kind and item index.
 * These records are then copied to the link provider, which answers range queries, and to each
 * listener, which turns a selected link back into its item and plays or opens it. AttachToBrowser
 * registers a listener and places an icon at each link. Link positions are text positions of the
 * built document, so the text must not change afterwards.
 */
#include "ureappframework/content/multimediamultiplecontentprovider.h"

#include <algorithm>
#include <stdexcept>

#include "appframework/parts/ieditorinput.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/document/emptyfenkdocument.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenkbrowser/controller/ibrowsercontroller.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/memstream.h"
#include "ure/collections/ilibrary.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/multimedia/contentdata.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/publication/publicationreferenceformatinfo.h"
#include "ure/records/researchdocumentproperties.h"
#include "ure/views/ilibrarytheme.h"
#include "ureappframework/browser/iresearchdocumentopenhandler.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/composite/compositedocumentindex.h"
#include "ureappframework/content/documentstyleinfofornavigationtext.h"
#include "ureappframework/content/iconadornment.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/descriptions/captionsuppliers.h"
#include "ureformats/multimedia/multimediadata.h"

namespace ureappframework {

namespace multimedia_list {

constexpr char16_t kParagraphEnd = 0xFB68;
constexpr char16_t kLastParagraphEnd = 0xFB6A;
constexpr char16_t kNavigationStyle = 0xFAAD;
// kAudio and kPicture are compared with the major type in an item's header, kPictureWithRegions
// with its minor type and kTaggedStorage with its storage value.
constexpr uint8_t kAudio = 0;
constexpr uint8_t kPicture = 1;
constexpr uint8_t kPictureWithRegions = 2;
constexpr uint32_t kTaggedStorage = 1;

fenk::CFENKString Codes(std::initializer_list<char16_t> codes) { return fenk::CFENKString(codes); }

fenk::CFENKString BundleText(const char16_t* key, uint16_t language) {
  return fenk::UnicodeToFENK(FrameworkBundleText(key), language, 1);
}

// Replaces one occurrence at most; a text without the placeholder stays unchanged.
void ReplaceFirst(fenk::CFENKString& text, const fenk::CFENKString& what,
                  const fenk::CFENKString& with) {
  // An empty search text would be found at position 0, and the replacement would be inserted in
  // front.
  if (what.empty()) return;
  const size_t at = text.find(what);
  if (at != fenk::CFENKString::npos) text.replace(at, what.size(), with);
}

// The name of region `region` of the picture's map (its first text);
// nothing when the map cannot be read or lacks the region.
bool RegionLabel(ure::IMultimediaData& data, uint32_t item, uint32_t storage, int32_t region,
                 fenk::CFENKString& label) {
  // Must come before the casts below, where -1 would turn into 4294967295.
  if (region < 0) return false;
  try {
    const uint32_t size = data.GetItemTaggedDataSize(item);
    std::vector<char> block(size);
    // Shrinks the block to the count really read, so that the map is parsed from read data and not
    // from the zeros behind it.
    block.resize(data.ReadItemTaggedData(item, 0, size, block.data()));
    sgutil::TMngPointer<ure::CMultipleLinkItemList> map;
    // Tagged storage wraps the map in an entry that has to be found first; in other storage the
    // block is the map itself. A tagged block without an entry leaves the map null.
    if (storage == kTaggedStorage) {
      ure::CTaggedDataReader reader(block.data(), static_cast<uint32_t>(block.size()));
      if (reader.FindDataEntry()) map = reader.GetMultipleLinkItems();
    } else {
      map.Reset(new ure::CMultipleLinkItemList(block.data(), static_cast<uint32_t>(block.size())));
    }
    // Regions count from 0: a map of 3 regions accepts 0 to 2.
    if (map == nullptr || static_cast<uint32_t>(region) >= map->GetCount()) return false;
    label = map->GetItem(static_cast<uint32_t>(region)).title;
    return true;
  } catch (const sgutil::CException&) {
    return false;
  } catch (const std::out_of_range&) {
    return false;
  }
}

}  // namespace multimedia_list

// ---------------------------------------------------------------------------
// The lines

CMultimediaMultipleDataFieldProvider::CMultimediaMultipleDataFieldProvider(
    const sgutil::TMngPointer<ure::IMultimediaManager>& manager, std::vector<Item> items)
    : m_manager(manager), m_items(std::move(items)) {}

// One static string serves the constructor, which asks for the field, and ProvideDataField, which
// compares with it, so the two cannot drift apart.
const fenk::CFENKString& CMultimediaMultipleDataFieldProvider::BodyFieldName() {
  static const fenk::CFENKString name{0x0801, 0x0828, 0x081D, 0x0832};
  return name;
}

// Makes the text of one item, whose first number is the multimedia item and whose second is the
// region. False means that the item gets no line at all; an empty title still returns true.
bool CMultimediaMultipleDataFieldProvider::ItemLine(const Item& item, uint16_t language,
                                                    fenk::CFENKString& line, uint8_t& major) {
  using namespace multimedia_list;
  if (m_manager == nullptr || item.first < 0) return false;
  const sgutil::TMngPointer<ure::IMultimediaData> data = m_manager->GetData();
  if (data == nullptr) return false;
  uint32_t storage = 0;
  uint8_t minor = 0;
  uint8_t third = 0;
  std::u16string title;
  std::u16string second;
  uint32_t id = 0;
  try {
    data->GetItemHeader(static_cast<uint32_t>(item.first), storage, major, minor, third, title,
                        second, id);
  } catch (const sgutil::CException&) {
    return false;
  }
  const fenk::CFENKString titleCodes(title);
  // Only a picture with regions uses the bundle's pattern. With a pattern "%TITLE: %LABEL", the
  // title "Map" and the region "Rome", the line reads "Map: Rome".
  if (major == kPicture && minor == kPictureWithRegions) {
    line = BundleText(u"MULTIPLE_MULTIMEDIA_LABEL", language);
    fenk::CFENKString label;
    // A region the map lacks (the items may come from an older look-up)
    // shows the title in its place.
    if (!RegionLabel(*data, static_cast<uint32_t>(item.first), storage, item.second, label)) {
      label = titleCodes;
    }
    ReplaceFirst(line, fenk::UnicodeToFENK(u"%TITLE", language, 1), titleCodes);
    ReplaceFirst(line, fenk::UnicodeToFENK(u"%LABEL", language, 1), label);
  } else {
    line = titleCodes;
  }
  return true;
}

void CMultimediaMultipleDataFieldProvider::ProvideDataField(
    const fenk::CFENKString& fieldName, CCompositeIndexedDocumentBuilder& builder) {
  using namespace multimedia_list;
  // Fields of other names add nothing to the document.
  if (fieldName != BodyFieldName()) return;
  const uint16_t language = builder.GetLanguage();
  for (size_t i = 0; i < m_items.size(); ++i) {
    fenk::CFENKString line;
    uint8_t major = 0;
    // A skipped item still uses up its index. If the second of three items cannot be read, the
    // page has two lines, and their links carry the items 0 and 2.
    if (!ItemLine(m_items[i], language, line, major)) continue;
    const uint32_t start = builder.GetTextEnd();
    builder.AppendText(language, line);
    const uint32_t end = builder.GetTextEnd();
    // An empty line gets no link, since a range without text could not be selected, and other
    // major types show as plain text. A line that moves the text end from 30 to 42 gets the link
    // 30 to 42; the paragraph mark is appended afterwards and stays outside it.
    if ((major == kAudio || major == kPicture) && end > start) {
      m_links.push_back(
          {start, end,
           static_cast<uint32_t>(major == kAudio ? kMultimediaListAudio : kMultimediaListPicture),
           static_cast<uint32_t>(i)});
    }
    builder.AppendText(language, Codes({kParagraphEnd}));
  }
}

// ---------------------------------------------------------------------------
// The links

void CMultimediaMultipleTextLinkProvider::GetLinksOverlappingRange(
    uint32_t start, uint32_t end, std::vector<fenk::CTextLink>& links) {
  for (const SMultimediaLineLink& link : m_links) {
    // Both ranges exclude their end: a link from 30 to 42 is found for 41 to 50 but not for 42 to
    // 50.
    if (!(link.start < end && start < link.end)) continue;
    // Only the first marked range at or after the link's start is looked at, so the marked ranges
    // must be in ascending order of start. With marks at 30 and 80, a link at 43 meets 80 and gets
    // flag 0, while a link at 30 gets flag 1.
    const auto marked = std::find_if(m_marked.begin(), m_marked.end(),
                                     [&](const CPublicationIndexTextLinkProvider::SMarkedRange& r) {
                                       return r.start >= link.start;
                                     });
    const uint8_t flag = marked != m_marked.end() && marked->start == link.start ? 1 : 0;
    links.emplace_back(link.start, link.end, static_cast<int32_t>(link.kind), flag);
  }
}

// The recorded ranges are the ones GetLinksOverlappingRange reads, so a marked link carries flag 1
// from the next query on.
void CMultimediaMultipleTextLinkProvider::MarkLink(const fenk::CTextLink& link) {
  CPublicationIndexTextLinkProvider::RecordLinkRange(link, m_marked);
}

CMultimediaMultipleLinkEventListener::CMultimediaMultipleLinkEventListener(
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
    const sgutil::TMngPointer<ure::IMultimediaManager>& manager, std::vector<Item> items,
    std::vector<SMultimediaLineLink> links,
    const sgutil::TMngPointer<fenk::ITextLinkProvider>& textLinks,
    fenk::ITextLinkEventListener* browserListener, IResearchDocumentOpenHandler* openHandler)
    : CForwardingTextLinkEventListener(browserListener),
      m_objects(objects),
      m_manager(manager),
      m_items(std::move(items)),
      m_links(std::move(links)),
      m_textLinks(textLinks),
      m_openHandler(openHandler) {}

void CMultimediaMultipleLinkEventListener::LinkSelected(const fenk::CTextLink& link) {
  // The browser's listener may end the page: what is used afterwards is
  // held first.
  const sgutil::TMngPointer<fenk::ITextLinkProvider> textLinks = m_textLinks;
  const sgutil::TMngPointer<ure::IMultimediaManager> manager = m_manager;
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects = m_objects;
  const std::vector<Item> items = m_items;
  const std::vector<SMultimediaLineLink> links = m_links;
  IResearchDocumentOpenHandler* openHandler = m_openHandler;
  // From here on only the local copies may be used, as the listener and its members may be gone.
  ForwardSelected(link);
  // Comes before the check of the kind, so a link of another kind that arrives here is marked as
  // well.
  if (textLinks != nullptr) textLinks->MarkLink(link);
  if (link.GetKind() != kMultimediaListAudio && link.GetKind() != kMultimediaListPicture) return;
  // The start is enough to identify a line: links cover non-empty, consecutive lines, so no two
  // share one.
  const auto line = std::find_if(links.begin(), links.end(), [&](const SMultimediaLineLink& l) {
    return l.start == link.GetStart();
  });
  if (line == links.end() || line->item >= items.size() || manager == nullptr ||
      openHandler == nullptr) {
    return;
  }
  const Item& item = items[line->item];
  if (line->kind == kMultimediaListAudio) {
    openHandler->PlayAudioItem(manager, item.first);
    return;
  }
  // Stays empty when there are no research objects or no manager collection; the picture is opened
  // all the same.
  std::u16string collection;
  if (objects != nullptr) {
    const sgutil::TMngPointer<ure::IMultimediaManagerCollection> managers =
        objects->GetMultimediaManagerCollection();
    if (managers != nullptr) collection = managers->GetSymbol();
  }
  // The second number goes along so that the handler receives the region together with the
  // picture.
  openHandler->OpenMultimedia(objects, collection, manager->GetSymbol(), item.first, item.second);
}

// ---------------------------------------------------------------------------
// The provider

CMultimediaMultipleBrowserContentProvider::CMultimediaMultipleBrowserContentProvider(
    appframework::IEditorInput* input) {
  using namespace multimedia_list;
  // A null input also ends in the exception below, because the cast of a null pointer gives null.
  if (auto* adaptable = dynamic_cast<appframework::IAdaptable*>(input); adaptable != nullptr) {
    m_input = static_cast<CMultimediaMultipleDocumentEditorInput*>(
        adaptable->GetAdapter(typeid(CMultimediaMultipleDocumentEditorInput)));
  }
  if (m_input == nullptr || m_input->GetResearchObjectsProvider() == nullptr) {
    throw sgutil::CException(u"The editor input holds no multimedia list.",
                             u"multimediamultiplecontentprovider", __LINE__);
  }
  // Has to be set before the next two lines, since both the language and the title are looked up
  // through it.
  m_researchObjects = m_input->GetResearchObjectsProvider();
  const uint16_t language = LibraryLanguage();
  // In a constructor the virtual call reaches this class's GetTitle, not that of a class derived
  // from it.
  const fenk::CFENKString title = GetTitle();

  sgutil::TMngPointer<sgutil::TIStream<char>> storage(new sgutil::TMemStream<char>());
  // The storage must hold an empty document before the composite stream is set on top of it.
  fenk::WriteEmptyFENKDocument(*storage, 80, 0);
  sgutil::TMngPointer<CCompositeDocumentStream> stream(
      new CCompositeDocumentStream(storage, 512, true, 0));
  stream->SetLanguage(language);
  // Declared outside the block because its links are still needed after the builder has gone.
  CMultimediaMultipleDataFieldProvider fields(m_input->GetMultimediaManager(), m_input->GetItems());
  {
    // The block ends the builder, which points to both the stream and the fields, before the
    // properties are written and the document is opened.
    CCompositeIndexedDocumentBuilder builder(stream.Get(), &fields);
    builder.AppendText(language, Codes({kNavigationStyle}));
    builder.AppendText(language, ApplyTitleAttributes(title));
    // The first mark ends the title's paragraph, the second leaves an empty one between title and
    // list.
    builder.AppendText(language, Codes({kParagraphEnd, kParagraphEnd}));
    fields.ProvideDataField(CMultimediaMultipleDataFieldProvider::BodyFieldName(), builder);
    // Each line has already ended its own paragraph, so this mark closes one more that holds no
    // text. It is written even when no item gave a line.
    builder.AppendText(language, Codes({kLastParagraphEnd}));
    builder.WriteTableOfContents();
  }
  try {
    const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
    if (library != nullptr && library->GetThemeCount() > 0) {
      const sgutil::TMngPointer<ure::ILibraryTheme> theme = library->GetTheme(0);
      if (theme != nullptr) {
        m_styleInfo.Reset(new CDocumentStyleInfoForNavigationText(theme->GetDefaultStyle(), true));
      }
    }
  } catch (const sgutil::CException&) {
    // Without the theme's styles the list shows in the default style.
  }
  WritePageProperties(*stream, title, language);
  const bool valid = OpenCompositeIndexedDocument(
      m_researchObjects->GetResearchConfiguration(), stream, ure::CResearchDocumentProperties(),
      m_document, m_documentIndex, nullptr, m_researchObjects->GetLibraryId());
  // An invalid page keeps no index and returns without caption supplier, reference format, links
  // or link provider. Range citations are then empty, and AttachToBrowser finds no links to put
  // icons on. No exception tells the caller.
  if (!valid) {
    m_documentIndex.Reset();
    return;
  }
  fenk::CFENKString prefix;
  fenk::CFENKString suffix;
  GetCaptionAffixes(language, prefix, suffix);
  // Uses the same title, affixes and number 5 as GetCaption; change both together, or the two
  // captions will differ.
  m_captionSupplier.Reset(new ureapputil::CResearchCaptionSupplier(
      sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier>(
          new ureapputil::CCaptionedDocumentDescriptionSupplier(title, prefix, suffix)),
      5));
  try {
    m_referenceFormatInfo.Reset(new ure::CPublicationReferenceFormatInfo(
        sgutil::TMngPointer<fenk::IPubCluesInfo>(new fenk::CPubCluesInfo(language)), language, 0));
  } catch (const sgutil::CException&) {
    // Without the language's clues copied references are not formatted.
  }
  // The citation info holds Unicode text, so the title is converted back with the language it was
  // made in.
  m_citationInfo.SetTitle(fenk::FENKToUnicode(title, language, 1));
  // Can be copied only after the body field was written, since that is when the links are
  // recorded.
  m_links = fields.GetLinks();
  m_textLinks.Reset(new CMultimediaMultipleTextLinkProvider(m_links));
}

// Looked up anew on each call, so it follows the current library's language, whereas the title in
// the document keeps the language of the time it was built.
fenk::CFENKString CMultimediaMultipleBrowserContentProvider::GetTitle() {
  return multimedia_list::BundleText(u"MULTIPLE_MULTIMEDIA_ITEMS_TITLE", LibraryLanguage());
}

// Each of the model, the view and the controller may be null, and its step is then skipped.
void CMultimediaMultipleBrowserContentProvider::AttachToBrowser(
    fenk::IBrowserModel* adornments, fenk::IBrowserView* view, fenk::IBrowserController* linkEvents,
    fenk::ITextLinkEventListener* browserListener, IResearchDocumentOpenHandler* openHandler) {
  const sgutil::TMngPointer<CMultimediaMultipleLinkEventListener> listener(
      new CMultimediaMultipleLinkEventListener(m_researchObjects, m_input->GetMultimediaManager(),
                                               m_input->GetItems(), m_links, m_textLinks,
                                               browserListener, openHandler));
  // A controller keeps only the listener's address: every listener made
  // stays until the provider goes.
  m_linkListeners.push_back(listener);
  if (linkEvents != nullptr) {
    // One listener serves both kinds and tells them apart by the recorded line when a link is
    // selected.
    linkEvents->AddListenerFor(kMultimediaListAudio, listener.Get());
    linkEvents->AddListenerFor(kMultimediaListPicture, listener.Get());
  }
  if (adornments != nullptr) {
    // Two adornments are enough for the whole list, because an icon keeps no state between draws
    // and its position is held in the entry.
    const sgutil::TMngPointer<fenk::IGraphicAdornment> audio(new CIconAdornment(kAudioIconName));
    const sgutil::TMngPointer<fenk::IGraphicAdornment> picture(new CIconAdornment(kImageIconName));
    // Icons follow the links and not the items, so a line without a link has no icon either.
    for (const SMultimediaLineLink& link : m_links) {
      fenk::CGraphicAdornmentEntry entry;
      entry.Adornment = link.kind == kMultimediaListAudio ? audio : picture;
      entry.Id = 0;
      // Both positions are the link's start, which puts the icon at the beginning of its line.
      entry.Position = link.start;
      entry.TextPosition = link.start;
      entry.Kind = 1;
      entry.Alignment = 0;
      entry.Scale[0] = 0.5;
      entry.Scale[1] = 0.5;
      entry.KeepAspectRatio = true;
      adornments->AddGraphicAdornment(entry);
    }
  }
  // Comes last so that the new layout takes in the icons added above.
  if (view != nullptr) view->RebuildLayout();
}

}  // namespace ureappframework
