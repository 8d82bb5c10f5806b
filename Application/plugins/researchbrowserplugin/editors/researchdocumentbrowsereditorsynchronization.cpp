// The document editor as a synchronization source: it publishes the place
// of its selection to the other windows and running instances through the
// synchronizer, marks the place it published in its own text, and sends
// the targets of research links as synchronization requests.

#include <algorithm>
#include <utility>
#include <vector>

#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/widgets/annotation.h"
#include "appframework/widgets/position.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "fenkbrowser/caret/caretpositioniterator.h"
#include "fenkbrowser/model/browserdocument.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/model/textlink.h"
#include "fenkbrowser/sentences/sentencefinder.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/researchbrowserpluginpreferencesutil.h"
#include "ure/collections/ilibrary.h"
#include "ure/publication/ipublication.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/favorites/synchronizationmanager.h"
#include "ureappframework/synchronization/linksynchronization.h"
#include "ureappshare/synchronizer.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace researchbrowserplugin {

namespace {

constexpr char16_t kSynchHighlight[] = u"SynchHighlight";
constexpr char16_t kSynchProximity[] = u"SynchProximity";

bool ReadSynchronizationBoolean(const char16_t* key) {
  const auto store = CResearchBrowserPluginPreferencesUtil::GetInstance().GetPreferenceStore();
  return store != nullptr && store->GetBoolean(key);
}

// An event names a place when it names a target or source document, a
// Bible book or multimedia items.
bool NamesAPlace(const ureapputil::CSynchronizationEvent& event) {
  std::vector<int32_t> items;
  return event.GetValue1() != -1 || event.GetValue20() != -1 || event.GetValue6() != -1 ||
         event.GetItemIds(items);
}

// The code at the byte position; 0 where there is none.
char16_t CodeAt(fenk::IDocument& document, int32_t position) {
  if (position < 0 || static_cast<uint32_t>(position) >= document.GetTextLength()) return 0;
  char16_t code = 0;
  return document.ReadText(&code, 1, static_cast<uint32_t>(position)) == 1 ? code : 0;
}

}  // namespace

void CResearchDocumentBrowserEditor::SetSynchronizationServices(
    ureappshare::CSynchronizer* synchronizer, ureappshare::FSentenceStart sentenceStart) {
  m_synchronizer = synchronizer;
  m_sentenceStart = std::move(sentenceStart);
}

ureappshare::CSynchronizer& CResearchDocumentBrowserEditor::Synchronizer() {
  return m_synchronizer != nullptr ? *m_synchronizer : ureappshare::CSynchronizer::GetInstance();
}

void CResearchDocumentBrowserEditor::SynchronizeIfAllowed() {
  // Start-up holds synchronization back until the program is put together.
  if (ureappframework::CSynchronizationManager::GetInstance().IsSuspended()) return;
  Synchronize(true, false);
}

void CResearchDocumentBrowserEditor::Synchronize(bool automatic, bool mark) {
  if (m_contentProvider == nullptr || !m_contentProvider->HasLibrary()) return;
  int32_t rangeStart = -1;
  int32_t rangeEnd = -1;
  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event =
      BuildSynchronizationEvent(automatic, rangeStart, rangeEnd);
  if (event == nullptr || !NamesAPlace(*event)) return;

  if (mark) {
    if (automatic || !ReadSynchronizationBoolean(kSynchHighlight)) {
      MarkSynchronizedRange(rangeStart, rangeStart);
    } else if (fenk::IBrowserView* view = GetBrowserView(); view != nullptr) {
      int32_t start = 0;
      int32_t end = 0;
      view->GetSelection(start, end);
      if (rangeStart != rangeEnd) {
        MarkSynchronizedRange(rangeStart, rangeEnd);
      } else if (start != end) {
        MarkSynchronizedRange(std::min(start, end), std::max(start, end));
      } else {
        // A caret: its paragraph, or with proximity the sentence the
        // event names in it.
        const sgutil::TMngPointer<ure::IDocumentIndex> index =
            m_contentProvider->GetDocumentIndex();
        ure::IDocumentIndex::CTextRange paragraph;
        if (index != nullptr && index->FindParagraph(paragraph, end)) {
          int64_t markStart = paragraph.GetWord(1);
          int64_t markEnd = markStart + int64_t{paragraph.GetWord(2)};
          const sgutil::TMngPointer<fenk::IDocument> document = m_contentProvider->GetDocument();
          if (ReadSynchronizationBoolean(kSynchProximity) && document != nullptr &&
              event->GetValue22() >= 0) {
            // The event names the sentence by the position it starts at;
            // the document's sentences give its length. Where no sentence
            // lies there, the paragraph stays the mark.
            const int32_t sentenceStart = event->GetValue22();
            const int32_t number = fenk::FindSentenceIndex(*document, sentenceStart);
            if (number >= 0) {
              const uint32_t paragraphStart =
                  document->GetParagraphStart(static_cast<uint32_t>(sentenceStart));
              uint32_t length = 0;
              const uint32_t found = fenk::GetSentenceExtent(
                  *document, static_cast<int32_t>(std::min<uint32_t>(paragraphStart, INT32_MAX)),
                  number, false, length);
              if (found != 0xFFFFFFFFu && found <= INT32_MAX) {
                markStart = found;
                markEnd = int64_t{found} + length;
              }
            }
          }
          MarkSynchronizedRange(
              static_cast<int32_t>(std::clamp<int64_t>(markStart, INT32_MIN, INT32_MAX)),
              static_cast<int32_t>(std::clamp<int64_t>(markEnd, INT32_MIN, INT32_MAX)));
        } else {
          MarkSynchronizedRange(rangeStart, rangeStart);
        }
      }
    }
  }
  Synchronizer().Synchronize(event);
}

sgutil::TMngPointer<ureapputil::CSynchronizationEvent>
CResearchDocumentBrowserEditor::BuildSynchronizationEvent(bool automatic, int32_t& rangeStart,
                                                          int32_t& rangeEnd) {
  return BuildPlaceEvent(automatic, false, rangeStart, rangeEnd);
}

sgutil::TMngPointer<ureapputil::CSynchronizationEvent>
CResearchDocumentBrowserEditor::BuildReadingPlaceEvent(int32_t& rangeStart, int32_t& rangeEnd) {
  return BuildPlaceEvent(true, true, rangeStart, rangeEnd);
}

sgutil::TMngPointer<ureapputil::CSynchronizationEvent>
CResearchDocumentBrowserEditor::BuildPlaceEvent(bool automatic, bool openedPassage,
                                                int32_t& rangeStart, int32_t& rangeEnd) {
  fenk::IBrowserView* view = GetBrowserView();
  if (m_contentProvider == nullptr || !m_contentProvider->HasLibrary() || view == nullptr)
    return {};
  ureappframework::IResearchBrowserContentProvider& provider = *m_contentProvider;
  const sgutil::TMngPointer<fenk::IDocument> document = provider.GetDocument();
  const sgutil::TMngPointer<ure::IDocumentIndex> index = provider.GetDocumentIndex();
  // Research content may come from a Bible collection, a reference-work
  // collection or a publication list; only a library can map a place for
  // other instances, so other content publishes nothing.
  const sgutil::TMngPointer<ure::ILibrary> library = provider.GetLibrary();
  if (document == nullptr || index == nullptr || library == nullptr) return {};

  int32_t start = 0;
  int32_t end = 0;
  view->GetSelection(start, end);
  if (automatic && start == end) {
    bool decided = false;
    for (auto at = m_annotationModel.GetAnnotationsBegin();
         at != m_annotationModel.GetAnnotationsEnd() && !decided; ++at) {
      const auto& [annotation, position] = at->second;
      if (annotation == nullptr || position == nullptr) continue;
      const std::u16string type = annotation->GetType();
      if (type == ureappframework::kSearchAnnotationType) {
        decided = true;
      } else if (type == ureappframework::kCitationAnnotationType) {
        int64_t first = position->GetOffset();
        int64_t last = first + position->GetLength();
        if (start < first || start >= last) continue;
        decided = true;
        // The mark comes with the input (library data, other instances):
        // only its part inside the text is published.
        const int64_t length = document->GetTextLength();
        first = std::clamp<int64_t>(first, 0, length);
        last = std::clamp<int64_t>(last, 0, length);
        // A citation's trailing blank is not part of the place.
        const bool trailingBlank =
            last - 2 >= 0 && last - 2 <= INT32_MAX &&
            fenk::IsBlankCode(CodeAt(*document, static_cast<int32_t>(last - 2)));
        const int64_t cut = trailingBlank ? last - 2 : last;
        if (first != -1 && cut != -1 && first < cut && cut <= INT32_MAX) {
          start = static_cast<int32_t>(first);
          end = static_cast<int32_t>(cut);
        }
      }
    }
    if (!decided) {
      // A caret at the document's first stop stands for the whole document.
      // For the reader's place, a document opened at a cited passage is
      // read there: the caret never moved from where opening put it, and
      // the passage shown and marked is the place (the Psalm a chart's
      // region leads to, not the book's first verse).
      const sgutil::TMngPointer<fenk::IBrowserModel> model = view->GetModel();
      fenk::IBrowserDocument* shown = model != nullptr ? model->GetBrowserDocument() : nullptr;
      if (shown != nullptr) {
        fenk::CFENKCaretPositionIterator stops(nullptr, shown, shown->GetStartPosition());
        if (stops.Normalize() == static_cast<uint32_t>(start)) {
          start = end = 0;
          const int64_t length = document->GetTextLength();
          for (auto at = m_annotationModel.GetAnnotationsBegin();
               openedPassage && at != m_annotationModel.GetAnnotationsEnd(); ++at) {
            const auto& [annotation, position] = at->second;
            if (annotation == nullptr || position == nullptr ||
                annotation->GetType() != ureappframework::kCitationAnnotationType) {
              continue;
            }
            const int64_t first = std::clamp<int64_t>(position->GetOffset(), 0, length);
            const int64_t last = std::clamp<int64_t>(first + position->GetLength(), 0, length);
            const bool trailingBlank =
                last - 2 >= 0 && last - 2 <= INT32_MAX &&
                fenk::IsBlankCode(CodeAt(*document, static_cast<int32_t>(last - 2)));
            const int64_t cut = trailingBlank ? last - 2 : last;
            if (first < cut && cut <= INT32_MAX) {
              start = static_cast<int32_t>(first);
              end = static_cast<int32_t>(cut);
            }
            break;
          }
        }
      }
    }
  }

  sgutil::TMngPointer<ure::IPublication> bible;
  if (provider.HasResearchObjectsProvider()) {
    if (const auto objects = provider.GetResearchObjectsProvider(); objects != nullptr) {
      bible = objects->GetPreferredBible().DynamicCast<ure::IPublication>();
    }
  }
  platform::WindowHandle sender = platform::kNoWindow;
  if (const auto site = GetSite(); site != nullptr && site->GetWorkbenchWindow() != nullptr &&
                                   site->GetWorkbenchWindow()->GetShell() != nullptr) {
    sender = site->GetWorkbenchWindow()->GetShell()->GetHandle();
  }
  int32_t highlightStart = -1;
  int32_t highlightEnd = -1;
  sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event =
      ureappshare::CreateSynchronizationEventForSelection(
          provider.GetDocumentId(), *document, *index, *library, bible, provider.GetCitationInfo(),
          start, end, sender, automatic, highlightStart, highlightEnd,
          m_sentenceStart ? m_sentenceStart : ureappshare::GetSentenceStart);
  if (event != nullptr) {
    rangeStart = highlightStart;
    rangeEnd = highlightEnd;
  }
  return event;
}

void CResearchDocumentBrowserEditor::MarkSynchronizedRange(int32_t start, int32_t end) {
  if (GetBrowser() == nullptr || GetBrowser()->GetDocument() == nullptr) return;
  // The mark stays inside the text, whatever index or event gave it.
  const int64_t length = GetTextLength();
  const auto inText = [length](int64_t position) {
    return std::clamp<int64_t>(position, 0, length);
  };
  const int64_t first = inText(std::min(start, end));
  const int64_t last = inText(std::max(start, end));
  // Replaced without telling in between: one refresh, and listeners never
  // see two marks or none.
  m_annotationModel.EraseAnnotationsOfType(ureappframework::kSynchronizationAnnotationType);
  m_annotationModel.AddAnnotation(
      ureappframework::CreateSynchronizationAnnotation(),
      ureappframework::PositionPointer(new appframework::CPosition(
          static_cast<int32_t>(first), static_cast<int32_t>(last - first))));
  RefreshAnnotations();
}

bool CResearchDocumentBrowserEditor::SynchronizeLinkAt(int32_t position, bool openFlag) {
  if (GetBrowser() == nullptr || m_contentProvider == nullptr || position < 0) return false;
  fenk::IBrowserModel* model = GetBrowser()->GetModel();
  fenk::ITextLinkProvider* links = model != nullptr ? model->GetTextLinkProvider() : nullptr;
  if (links == nullptr) return false;
  std::vector<fenk::CTextLink> found;
  const auto at = static_cast<uint32_t>(position);
  links->GetLinksOverlappingRange(at, at + 2, found);
  if (found.empty()) return false;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects;
  if (m_contentProvider->HasResearchObjectsProvider())
    objects = m_contentProvider->GetResearchObjectsProvider();
  platform::WindowHandle window = platform::kNoWindow;
  if (const auto site = GetSite(); site != nullptr && site->GetWorkbenchWindow() != nullptr &&
                                   site->GetWorkbenchWindow()->GetShell() != nullptr) {
    window = site->GetWorkbenchWindow()->GetShell()->GetHandle();
  }
  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event =
      ureappframework::BuildTextLinkSynchronizationEvent(
          found.front(), 0, m_contentProvider->GetDocumentIndex(), objects, window, openFlag);
  return event != nullptr && Synchronizer().Synchronize(event);
}

bool CResearchDocumentBrowserEditor::IsSynchronizableLinkAt(int32_t position) {
  if (GetBrowser() == nullptr || m_contentProvider == nullptr || position < 0) return false;
  fenk::IBrowserModel* model = GetBrowser()->GetModel();
  fenk::ITextLinkProvider* links = model != nullptr ? model->GetTextLinkProvider() : nullptr;
  if (links == nullptr) return false;
  std::vector<fenk::CTextLink> found;
  const auto at = static_cast<uint32_t>(position);
  links->GetLinksOverlappingRange(at, at + 2, found);
  // Overlapping links leave open which one is meant.
  if (found.size() != 1 || !ureappframework::IsSynchronizableLinkKind(found.front().GetKind()))
    return false;
  // A Bible citation's target is read from the index; other targets are
  // found through the research objects as well.
  if (m_contentProvider->GetDocumentIndex() == nullptr) return false;
  return found.front().GetKind() == 0 ||
         (m_contentProvider->HasResearchObjectsProvider() &&
          m_contentProvider->GetResearchObjectsProvider() != nullptr);
}

}  // namespace researchbrowserplugin
