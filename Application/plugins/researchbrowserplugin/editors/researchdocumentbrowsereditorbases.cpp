// What the document editor answers as the workbench's navigation-location
// provider, as the research model of its content, as the listener of its
// reader, as an accessible view that reads ranges aloud, and as the painter
// of its composite's background.

#include "appframework/parts/iworkbenchsite.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "platform/windows/systemmetrics.h"
#include "researchbrowserplugin/browsernavigationlocation.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/researchbrowserpluginpreferencesutil.h"
#include "sgctls/accessibility/screenreader.h"
#include "sggui/color.h"
#include "sggui/igraphics.h"
#include "ure/search/idocumentindex.h"

namespace researchbrowserplugin {

namespace {

// The reading switches of a range read for another part: chapter numbers
// are always spoken.
ureappframework::CResearchDocumentBrowser::ReadingOptions RangeReadingOptions() {
  ureappframework::CResearchDocumentBrowser::ReadingOptions options;
  options.chapterNumbers = true;
  return options;
}

}  // namespace

// --- navigation locations ---

sgutil::TMngPointer<appframework::INavigationLocation>
CResearchDocumentBrowserEditor::CreateEmptyNavigationLocation() {
  return sgutil::TMngPointer<appframework::INavigationLocation>(
      new CBrowserNavigationLocation(this, u"", false));
}

sgutil::TMngPointer<appframework::INavigationLocation>
CResearchDocumentBrowserEditor::CreateNavigationLocation() {
  return sgutil::TMngPointer<appframework::INavigationLocation>(
      new CBrowserNavigationLocation(this, GetTitle(), m_partControlCreated));
}

// --- the research model ---

sgutil::TMngPointer<ure::IDocumentIndex> CResearchDocumentBrowserEditor::GetDocumentIndex() {
  return m_contentProvider != nullptr ? m_contentProvider->GetDocumentIndex()
                                      : sgutil::TMngPointer<ure::IDocumentIndex>();
}

// --- reading aloud ---

void CResearchDocumentBrowserEditor::UpdateSelectionActions() {
  UpdateCommandStates();
  // The tool bar's copy command follows the selection.
  UpdateToolBarCommands();
}

void CResearchDocumentBrowserEditor::SpeakRequested() {
  // The editor's reading and the screen reader would talk over each other.
  if (sgctls::accessibility::IsScreenReaderActive()) sgctls::accessibility::StopSpeaking();
}

void CResearchDocumentBrowserEditor::BookmarkReached(int32_t value, const std::u16string&) {
  if (fenk::IBrowserView* view = GetBrowserView(); view != nullptr)
    SelectClamped(value, value, true);
}

void CResearchDocumentBrowserEditor::ReadRange(int32_t start, int32_t end,
                                               const fenk::CFENKString& prelude) {
  if (GetBrowser() == nullptr) return;
  GetBrowser()->ReadRange(start, end, fenk::FENKToUnicode(prelude, GetDocumentLanguage(), 1),
                          RangeReadingOptions());
}

void CResearchDocumentBrowserEditor::ReadRangeWithTargets(int32_t start, int32_t end,
                                                          int32_t firstTarget, int32_t lastTarget,
                                                          const fenk::CFENKString& prelude) {
  if (GetBrowser() == nullptr) return;
  GetBrowser()->ReadRangeWithTargets(start, end, firstTarget, lastTarget,
                                     fenk::FENKToUnicode(prelude, GetDocumentLanguage(), 1),
                                     RangeReadingOptions());
}

bool CResearchDocumentBrowserEditor::IsReading() {
  return m_reader->IsReading() || (GetBrowser() != nullptr && GetBrowser()->IsReading());
}

void CResearchDocumentBrowserEditor::StopReading() {
  m_reader->Stop();
  if (GetBrowser() != nullptr) GetBrowser()->StopReading();
}

}  // namespace researchbrowserplugin
