#pragma once
// CDailyTextBrowserContentProvider: the daily text of one date as a
// generated page (see CDailyTextDataFieldProvider): the title, a line of
// links to the previous week, the previous day, today, the next day and
// the next week (link kinds 100 to 104), and the day's texts with a
// separator line above every document's texts but the first. Built whole
// in the constructor; the getters read.
//
// CDailyTextTextLinkProvider lays the five links over the page;
// CDailyTextLinkEventListener opens the daily text of the date a link
// names, in the editor of the provider's editor id, after passing the
// event to the browser's own listener. AddDaysToDate steps a date.
//
// The provider keeps every listener it registers for as long as it lives,
// since a controller keeps only their addresses. User-interface thread
// only.

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "fenkbrowser/model/textlink.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/browser/iresearchbrowsercontentprovider.h"
#include "ureappframework/browser/textlinkproviders.h"
#include "ureappframework/content/forwardingtextlinkeventlistener.h"
#include "ureappframework/content/generatedpagecontentprovider.h"

namespace ureappframework {

class CDailyTextEditorInput;

// The editor that shows research documents on the workbench page.
inline constexpr char16_t kDailyTextEditorId[] = u"ResearchDocumentBrowserEditorId";

// Link kinds of the navigation line.
enum EDailyTextLinkKind : int32_t {
  kDailyTextPreviousWeek = 100,
  kDailyTextPreviousDay = 101,
  kDailyTextToday = 102,
  kDailyTextNextDay = 103,
  kDailyTextNextWeek = 104,
};

class CDailyTextTextLinkProvider : public fenk::ITextLinkProvider {
 public:
  using SRange = std::pair<uint32_t, uint32_t>;
  // Ranges in the order of the kinds 100 to 104; (0, 0) for none.
  explicit CDailyTextTextLinkProvider(const SRange (&ranges)[5]);

  // Appends the navigation links overlapping [start, end); a followed one
  // carries flag 1.
  void GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                std::vector<fenk::CTextLink>& links) override;
  void MarkLink(const fenk::CTextLink& link) override;

 private:
  SRange m_ranges[5];
  std::vector<CPublicationIndexTextLinkProvider::SMarkedRange> m_marked;
};

class CDailyTextLinkEventListener : public CForwardingTextLinkEventListener {
 public:
  // The page's own input names the date when the active editor shows no
  // daily text. Nothing is owned but the shared link provider; the
  // browser's listener outlives this one.
  CDailyTextLinkEventListener(
      const sgutil::TMngPointer<fenk::ITextLinkProvider>& links,
      fenk::ITextLinkEventListener* browserListener, std::u16string editorId,
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
      const std::tm& pageDate);

  // Passes the event on, marks the link, and for a navigation link posts
  // the opening of the daily text of the date it names.
  void LinkSelected(const fenk::CTextLink& link) override;

  // The date a navigation link of the kind leads to from the date; false
  // for another kind.
  static bool TargetDate(int32_t kind, std::tm& date);

 private:
  sgutil::TMngPointer<fenk::ITextLinkProvider> m_links;
  std::u16string m_editorId;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_objects;
  std::tm m_pageDate;
};

class CDailyTextBrowserContentProvider : public CGeneratedPageContentProvider {
 public:
  // Throws sgutil::CException when the input holds no daily text; errors
  // of the builder pass.
  explicit CDailyTextBrowserContentProvider(appframework::IEditorInput* input,
                                            std::u16string editorId = kDailyTextEditorId);
  CDailyTextBrowserContentProvider(const CDailyTextBrowserContentProvider&) = delete;
  CDailyTextBrowserContentProvider& operator=(const CDailyTextBrowserContentProvider&) = delete;

  int32_t GetSelectionStart() override { return m_selectionStart; }
  int32_t GetSelectionEnd() override { return m_selectionEnd; }
  int32_t GetStartPosition() override { return m_startPosition; }
  // The page's title in FENK codes.
  fenk::CFENKString GetDefaultCaption() override;
  fenk::CFENKString GetTitle() override { return GetDefaultCaption(); }
  // Registers a navigation listener for the kinds 100 to 104 and draws the
  // separator lines.
  void AttachToBrowser(fenk::IBrowserModel* adornments, fenk::IBrowserView* view,
                       fenk::IBrowserController* linkEvents,
                       fenk::ITextLinkEventListener* browserListener,
                       IResearchDocumentOpenHandler* openHandler) override;

  // Where the separator lines go (the first document's is not drawn).
  const std::vector<uint32_t>& GetSeparatorPositions() const { return m_separatorPositions; }
  // The editor in which the navigation links open the other dates.
  const std::u16string& GetEditorId() const { return m_editorId; }

 private:
  std::u16string m_editorId;
  CDailyTextEditorInput* m_input = nullptr;
  std::vector<sgutil::TMngPointer<CDailyTextLinkEventListener>> m_linkListeners;
  int32_t m_startPosition = -1;
  int32_t m_selectionStart = -1;
  int32_t m_selectionEnd = -1;
  std::vector<uint32_t> m_separatorPositions;
};

// The date moved by |days| <= 28 days with the Gregorian calendar's leap
// years; the weekday moves along (0 to 6). The other fields are kept. A
// larger step throws std::invalid_argument.
void AddDaysToDate(int32_t days, std::tm& date);

}  // namespace ureappframework
