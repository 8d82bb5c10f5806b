// The research document browser's graphics (the menu of a multimedia
// marker, opening a selected graphic), its scroll citation tip and the
// reading of the link at the caret.

#include <algorithm>
#include <memory>
#include <vector>

#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/basicaction.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/win32shell.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "fenkctls/fenkwndadapter.h"
#include "platform/graphics/devicecontext.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "sgutil/core/exception.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/references/publicationcitationbuilder.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/accessibility/documentspeakableitemiterators.h"
#include "ureappframework/browserwindows/researchdocumentbrowser.h"
#include "ureappframework/lookup/frameworkimages.h"
#include "ureappframework/lookup/lookupcontextmenu.h"
#include "ureapputil/citations/publicationcitationformatter.h"
#include "urectls/mediaadornments.h"
#include "ureformats/multimedia/multimediadata.h"

namespace ureappframework {

namespace browsertips {

constexpr int32_t kPublicationIndexLinkKind = 7;
// These two values are compared both with the major type ItemKind reads from an item's header and
// with the kind of a graphic record.
constexpr int32_t kAudioItem = 0;
constexpr int32_t kImageItem = 1;

// A region of an image map that leads to a multimedia item.
ureapputil::CMultimediaMapLinkInfo ItemLink(const urectls::SGraphicRecord& record) {
  ure::CContentLinkTarget target;
  target.kind = ureapputil::CMultimediaMapLinkInfo::kMultimediaItem;
  target.number = static_cast<uint32_t>(record.itemId);
  target.number32 = 0xFFFFFFFF;
  return ureapputil::CMultimediaMapLinkInfo(record.extra, target);
}

// The media type of an item of the graphic's manager; -1 when its data
// does not hold it.
int32_t ItemKind(const urectls::SGraphicRecord& record, std::u16string* title) {
  // A negative id is turned away here, before the cast to unsigned further down would turn -1 into
  // 4294967295.
  if (record.manager == nullptr || record.itemId < 0) return -1;
  const sgutil::TMngPointer<ure::IMultimediaData> data = record.manager->GetData();
  if (data == nullptr) return -1;
  uint32_t storage = 0;
  uint8_t major = 0;
  uint8_t minor = 0;
  uint8_t third = 0;
  std::u16string first;
  std::u16string second;
  uint32_t id = 0;
  data->GetItemHeader(static_cast<uint32_t>(record.itemId), storage, major, minor, third, first,
                      second, id);
  if (title != nullptr) *title = std::move(first);
  // The major type is an unsigned byte, so a real type lies between 0 and 255 and cannot be
  // mistaken for the -1 of the early returns.
  return major;
}

}  // namespace browsertips

using namespace browsertips;

// --- Graphics ---

bool CResearchDocumentBrowser::OnGraphicMouseDown(int32_t graphicId, const sggui::CPoint& point) {
  // The base goes first, and a press it has handled opens no menu. Otherwise the press counts as
  // handled whether or not the graphic is a multimedia marker.
  if (urectls::CUREBrowserWnd::OnGraphicMouseDown(graphicId, point)) return true;
  const sgutil::TMngPointer<fenk::IGraphicAdornment> adornment = GetGraphicAdornment(graphicId);
  // Held for the menu's loop, in which the model may be replaced.
  const sgutil::TMngPointer<urectls::CMultimediaAdornment> list =
      adornment.DynamicCast<urectls::CMultimediaAdornment>();
  if (list != nullptr) ShowAdornmentMenu(graphicId, *list, point);
  return true;
}

// Makes one action for each entry of the adornment, tracks the menu at a screen point and finds
// the chosen action again by its place in the list. The item is then opened through LinkSelected,
// the same way OnGraphicSelected opens a picture.
void CResearchDocumentBrowser::ShowAdornmentMenu(int32_t graphicId,
                                                 const urectls::CMultimediaAdornment& adornment,
                                                 const sggui::CPoint& point) {
  const uint16_t language = GetDocumentLanguage();
  // Everything used after the menu is taken before it: its loop may give
  // the browser other content or take the browser away.
  struct SEntry {
    int32_t graphicId;
    urectls::SGraphicRecord record;
  };
  // This list and the actions grow in step: the action at an index belongs to the entry at the
  // same index. A step that skipped one of them would make the menu open the wrong item.
  std::vector<SEntry> entries;
  const sgutil::TMngPointer<appframework::CMenuManager> menu(new appframework::CMenuManager());
  std::vector<sgutil::TMngPointer<appframework::IAction>> actions;
  for (int32_t i = 0; i < adornment.GetEntryCount(); ++i) {
    const int32_t id = adornment.GetEntryId(i);
    const urectls::SGraphicRecord record = GetGraphicRecord(id);
    std::u16string title;
    const int32_t kind = ItemKind(record, &title);
    std::u16string text = fenkappframework::ToMenuFontText(fenk::CFENKString(title), language, 0);
    // An unescaped ampersand would make the menu underline the next letter as an access key and
    // drop the sign itself. The escaping comes after the font conversion, so it works on the final
    // text.
    EscapeMenuAmpersands(text);
    sgutil::TMngPointer<appframework::CImageDescriptor> image;
    // An item that is neither sound nor picture, or whose kind is -1, stays in the menu without an
    // icon.
    if (kind == kAudioItem) image = GetImageRegistry().GetDescriptor(kMultimediaAudioIconKey);
    if (kind == kImageItem) image = GetImageRegistry().GetDescriptor(kMultimediaImageIconKey);
    actions.emplace_back(new appframework::ext::CBasicAction(text, image, i));
    menu->Add(actions.back());
    entries.push_back({id, record});
  }

  platform::Point at{point.x, point.y};
  fenk::IBrowserView* view = GetView();
  // Two negative coordinates mean there is no pointer position to use. The menu then opens by the
  // start of the selection: a caret rectangle at x 40, y 100 with height 16 gives the point 45,
  // 121.
  if (point.x < 0 && point.y < 0) {
    int32_t anchor = 0;
    int32_t caret = 0;
    // Both ends have to be passed in, but just the anchor is used for the place.
    if (view != nullptr) view->GetSelection(anchor, caret);
    const sggui::CRect place = view != nullptr ? view->GetCaretRect(anchor) : sggui::CRect();
    at = {place.x + 5, place.y + place.height + 5};
  } else if (view != nullptr) {
    const sggui::CRect bounds = view->GetGraphicBounds(graphicId);
    // The point is relative to the graphic, so the graphic's corner is added: 3, 4 inside a
    // graphic at 100, 200 becomes 103, 204.
    at = {point.x + bounds.x, point.y + bounds.y};
  }
  // Up to here the point is in client coordinates; tracking a menu needs screen coordinates.
  platform::ClientToScreen(GetHookedWindow(), at);

  // The local copy of the pointer keeps the flag readable even when the browser itself is gone
  // after the menu. The generation number covers the other case, a living browser that has been
  // given new content.
  const std::shared_ptr<bool> alive = m_alive;
  const uint64_t generation = m_contentGeneration;
  sgutil::TMngPointer<appframework::IAction> chosen;
  // The menu shell has precedence over the frame's shell. With neither, nothing is chosen and the
  // method ends after the cleanup.
  if (m_menuShell != nullptr) {
    chosen = m_menuShell->TrackTargetActionMenu(menu, at);
  } else if (appframework::ext::win32::CWin32Shell* shell = GetFrameShell()) {
    chosen = shell->TrackContextMenu(menu, shell->GetHandle(), at, 0);
  }
  // The items are disposed before the first return below, so a cancelled menu is cleaned up too.
  // This touches just the local menu and is possible without the browser.
  for (const appframework::ContributionItemPtr& item : menu->GetItems()) item->Dispose();
  // The order of the tests matters: the generation is a member and may be read only once the flag
  // has shown that the browser still exists.
  if (chosen == nullptr || !*alive || generation != m_contentGeneration) return;
  // The action is matched by identity and not by its text, since two items may have the same
  // title.
  const auto found = std::find_if(actions.begin(), actions.end(),
                                  [&](const auto& action) { return action.Get() == chosen.Get(); });
  if (found == actions.end()) return;
  const SEntry& entry = entries.at(static_cast<size_t>(found - actions.begin()));
  LinkSelected(entry.graphicId, ItemLink(entry.record));
  // Opening the item can run code that closes the browser or changes its content, so both tests
  // are made again before the canvas is used. The entry is a local copy and stays valid.
  if (!*alive || generation != m_contentGeneration) return;
  // A sound gives the focus back to the text it was started from.
  if (ItemKind(entry.record, nullptr) == kAudioItem) GetCanvas()->FireGainedFocus();
}

bool CResearchDocumentBrowser::OnGraphicSelected(int32_t graphicId, const sggui::CPoint& point) {
  // The hook is asked first, then the base; whichever returns true ends the handling here.
  if (m_linkEventHook != nullptr && m_linkEventHook->GraphicSelected(graphicId, point)) return true;
  if (urectls::CUREBrowserWnd::OnGraphicSelected(graphicId, point)) return true;
  // A multimedia marker opens its menu when pressed.
  if (GetGraphicAdornment(graphicId).DynamicCast<urectls::CMultimediaAdornment>() != nullptr)
    return true;
  const urectls::SGraphicRecord record = GetGraphicRecord(graphicId);
  if (record.kind == kAudioItem) {
    const sgutil::TMngPointer<IResearchDocumentOpenHandler> handler = GetOpenHandler();
    // A sound goes straight to the open handler by manager and item id. Without a handler nothing
    // plays, but the selection still counts as handled.
    if (handler != nullptr) handler->PlayAudioItem(record.manager, record.itemId);
  } else if ((record.kind == kImageItem && record.imageId != 0) || record.kind == 3) {
    // A picture is opened only if its record has an image id other than 0, while a record of kind
    // 3 is opened without that test.
    LinkSelected(graphicId, ItemLink(record));
  }
  return true;
}

// --- The scroll citation tip ---

void CResearchDocumentBrowser::ScrollTrack(int32_t position) {
  // The tip is worked out from the position passed in, so it does not depend on the base having
  // scrolled first.
  ShowScrollCitationTip(position);
  urectls::CUREBrowserWnd::ScrollTrack(position);
}

// Takes the place from the cursor while the tip is hidden and keeps it in m_scrollTipPoint while
// the tip is up. The tip therefore stays where it appeared during a drag, apart from the clamping
// below.
platform::Point CResearchDocumentBrowser::ScrollTipPoint(int32_t width) {
  if (!m_standardToolTip.IsTipVisible()) {
    platform::Point cursor{0, 0};
    platform::GetCursorPos(cursor);
    // With the cursor at 1000, 500 and a width of 200, a multi-column view gives 975, 440.
    // Otherwise the tip gets 800, 475, so that its right edge meets the cursor.
    m_scrollTipPoint = IsMultiColumn() ? platform::Point{cursor.x - 25, cursor.y - 60}
                                       : platform::Point{cursor.x - width, cursor.y - 25};
  }
  const platform::Rect area = platform::GetWorkArea();
  if (m_scrollTipPoint.x < area.left) {
    m_scrollTipPoint.x = area.left;
  } else if (int64_t{m_scrollTipPoint.x} + width > area.right) {
    // With a right edge of 1920, a tip of width 300 at 1700 would end at 2000 and moves back to
    // 1620. The sum is made in 64 bits so that it cannot overflow.
    m_scrollTipPoint.x = area.right - width;
  }
  return m_scrollTipPoint;
}

// Turns the scroll position into a citation, formats it, measures the text and then places and
// shows the tip. Without an index, a reference format or a tooltip window it does nothing.
void CResearchDocumentBrowser::ShowScrollCitationTip(int32_t position) {
  const sgutil::TMngPointer<ure::IDocumentIndex> index = m_index;
  if (index == nullptr || m_referenceFormat == nullptr ||
      m_standardToolTip.GetHandle() == platform::kNoWindow) {
    return;
  }
  uint32_t pages = 0;
  try {
    pages = index->GetPageCount();
  } catch (const sgutil::CException&) {
    // An index that cannot count its pages has none.
    pages = 0;
  }
  // Pages count only if there is at least one of them; chapters are enough by themselves. An index
  // with neither gives nothing to cite.
  if (!((index->HasPages() && pages != 0) || index->HasChapters())) return;
  int32_t p = std::max(position, 0);
  if (index->HasFootnotes()) {
    // Clearing the lowest bit rounds an odd position down to the even one before it, 4097 to 4096,
    // ahead of the footnote queries.
    p &= ~1;
    // A place in a footnote's text is cited by its anchor.
    if (index->IsFootnoteTextAt(p)) {
      std::vector<ure::IDocumentIndex::CElementInfo> notes;
      index->GetFootnotesWithTextAt(p, notes);
      if (!notes.empty()) p = notes.front().GetWord(1);
    }
  }
  // The builder fills a copy, so m_citation stays unchanged as the starting point for the next
  // position.
  ure::CPublicationCitationInfo citation = m_citation;
  ure::CPublicationCitationBuilder().BuildFromDocumentIndex(*index, p, 0, citation);
  ureapputil::CPublicationCitationFormatter formatter(
      {7, 8, 9, 10, 11}, ureapputil::CDocumentDescriptionFormat(0, 2, 0, 0, 0, 0));
  fenk::CFENKString text;
  formatter.Format(text, citation, *m_referenceFormat);
  fenkctls::CFENKWndAdapter adapter(m_standardToolTip.GetHandle(), GetDocumentLanguage());
  m_toolTipText = adapter.ToWString(text);

  int32_t width = 0;
  int32_t height = 0;
  {
    platform::DeviceContext measure(1, 1);
    // The text has to be measured in the tooltip's own font, or the width used for placing would
    // not fit the text shown.
    measure.SelectFont(m_standardToolTip.GetFont());
    measure.GetTextExtentPoint(m_toolTipText, width, height);
  }
  // Adds room at the sides: a text 200 wide with a metric of 17 gives 234. ScrollTipPoint uses
  // this width to place and to clamp the tip.
  width += 2 * platform::GetSystemMetrics(platform::kSmCyVThumb);
  // The tool was added once, when the tooltip was made: a drag only moves
  // and shows it.
  const bool visible = m_standardToolTip.IsTipVisible();
  // The position is set before a hidden tip is activated, so it comes up in its place. A tip
  // already showing is just updated for the new text.
  m_standardToolTip.TrackPosition(ScrollTipPoint(width));
  if (visible) {
    m_standardToolTip.Update();
  } else {
    m_standardToolTip.TrackActivate(kStandardToolId, true);
  }
}

// --- Link reading ---

void CResearchDocumentBrowser::RemoveIndexLinks(std::vector<fenk::CTextLink>& links) {
  links.erase(std::remove_if(links.begin(), links.end(),
                             [](const fenk::CTextLink& link) {
                               return link.GetKind() == kPublicationIndexLinkKind;
                             }),
              links.end());
}

// Reads aloud the links at the caret, leaving out publication index links. The selection flag is
// cleared first, even when one of the checks then ends the method.
void CResearchDocumentBrowser::ReadLink() {
  m_readingSelection = false;
  fenk::IBrowserModel* model = GetModel();
  fenk::ITextLinkProvider* provider = model != nullptr ? model->GetTextLinkProvider() : nullptr;
  if (provider == nullptr || m_document == nullptr || GetView() == nullptr) return;
  const int32_t caret = GetView()->GetSelectionCaret();
  // A negative caret must not reach the casts below, where it would become a huge position.
  if (caret < 0) return;
  std::vector<fenk::CTextLink> links;
  // The range runs from the caret to two positions past it, 100 to 102 for a caret at 100.
  provider->GetLinksOverlappingRange(static_cast<uint32_t>(caret), static_cast<uint32_t>(caret) + 2,
                                     links);
  RemoveIndexLinks(links);
  if (links.empty()) return;
  // The iterator receives plain pointers to the preprocessors, so they must be made before it and
  // stay in place while it is reading.
  MakeReadingPreprocessors();
  m_reader.Read(sgutil::TMngPointer<accessibility::ITextToSpeechItemIterator>(
      new accessibility::CIndexedLinksSpeakableItemIterator(
          m_document.Get(), m_index, links, m_researchObjects, m_indexedPreprocessor.get(),
          m_textPreprocessor.get(), this)));
}

}  // namespace ureappframework
