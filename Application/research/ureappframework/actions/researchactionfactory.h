#pragma once
// The shared research and read-aloud commands as global action factories.
// A factory gives the one workbench window of the program one retarget
// action with the factory's id and menu text; every part that can carry the
// command out registers its handler under the same id in its action bars,
// and the action follows the active part of the window's active page,
// mirroring its handler's enabled state and running it.
//
// Each factory is a constant object built before the program runs and
// reached through the pointer published for it below. A factory makes its
// action on the first Create and hands out the same action to every later
// call, for any window, without registering anything again: the program
// has one workbench window. User-interface thread only.

#include <string>
#include <vector>

#include "appframework/actions/actionfactory.h"
#include "appframework/actions/iaction.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {
class IWorkbenchWindow;
}

namespace ureappframework {

class CResearchActionFactory {
 public:
  explicit CResearchActionFactory(std::u16string id) : m_id(std::move(id)) {}
  CResearchActionFactory(const CResearchActionFactory&) = delete;
  CResearchActionFactory& operator=(const CResearchActionFactory&) = delete;
  virtual ~CResearchActionFactory() = default;

  // The factory's action, also an IWorkbenchAction.
  virtual sgutil::TMngPointer<appframework::IAction> Create(
      appframework::IWorkbenchWindow* window) = 0;
  virtual std::u16string GetId() const { return m_id; }

 private:
  std::u16string m_id;
};

// Which family a factory belongs to: research, accessibility (read aloud)
// or the two add-favorite factories, which make actions of their own.
enum class EActionFamily { kResearch, kAccessibility, kFavorites };

struct SResearchActionFactoryEntry {
  const char16_t* id;
  const char16_t* text;
  EActionFamily family;
};

// Every shared command's id, menu text and family, in the published order.
const std::vector<SResearchActionFactoryEntry>& GetResearchActionFactoryTable();

// The research-family factory with the id; null when there is none.
CResearchActionFactory* FindResearchActionFactory(const std::u16string& id);

// The published factories (research family).
#define SG_RESEARCH_FACTORY(name) extern CResearchActionFactory* const name;
SG_RESEARCH_FACTORY(kCopyWithCaptionFactory)
SG_RESEARCH_FACTORY(kCopySourceFenkFactory)
SG_RESEARCH_FACTORY(kCopyFenkFactory)
SG_RESEARCH_FACTORY(kCopyRtfFactory)
SG_RESEARCH_FACTORY(kSourceCopyRtfFactory)
SG_RESEARCH_FACTORY(kCopyUnicodeFactory)
SG_RESEARCH_FACTORY(kSourceCopyUnicodeFactory)
SG_RESEARCH_FACTORY(kCopyAsHtmlFactory)
SG_RESEARCH_FACTORY(kCopyAsResearchHyperlinkFactory)
SG_RESEARCH_FACTORY(kCopyTextWithLinksFactory)
SG_RESEARCH_FACTORY(kCopyAsStandardReferenceFactory)
SG_RESEARCH_FACTORY(kCopyAsRtfStandardReferenceLinkFactory)
SG_RESEARCH_FACTORY(kCopyAsPublicationLinkMarkupFactory)
SG_RESEARCH_FACTORY(kCopyAsBibleCitationLinkMarkupFactory)
SG_RESEARCH_FACTORY(kCopyAsInternalLinkMarkupFactory)
SG_RESEARCH_FACTORY(kCopySourceFenkWithCaptionFactory)
SG_RESEARCH_FACTORY(kCopyFenkWithCaptionFactory)
SG_RESEARCH_FACTORY(kCopyRtfWithCaptionFactory)
SG_RESEARCH_FACTORY(kCopySourceRtfWithCaptionFactory)
SG_RESEARCH_FACTORY(kCopyUnicodeWithCaptionFactory)
SG_RESEARCH_FACTORY(kCopySourceUnicodeWithCaptionFactory)
SG_RESEARCH_FACTORY(kCopyWithCaptionAsHtmlFactory)
SG_RESEARCH_FACTORY(kCopyTextWithLinksWithCaptionFactory)
SG_RESEARCH_FACTORY(kSynchronizeFactory)
SG_RESEARCH_FACTORY(kExtractFromClipboardFactory)
SG_RESEARCH_FACTORY(kLocateInContentsFactory)
SG_RESEARCH_FACTORY(kLargestTextSizeFactory)
SG_RESEARCH_FACTORY(kLargerTextSizeFactory)
SG_RESEARCH_FACTORY(kMediumTextSizeFactory)
SG_RESEARCH_FACTORY(kSmallerTextSizeFactory)
SG_RESEARCH_FACTORY(kSmallestTextSizeFactory)
SG_RESEARCH_FACTORY(kPrintPreviewFactory)
SG_RESEARCH_FACTORY(kOpenLinkSourceFactory)
SG_RESEARCH_FACTORY(kOpenLinkFactory)
SG_RESEARCH_FACTORY(kPageSetupFactory)
SG_RESEARCH_FACTORY(kSingleColumnFactory)
SG_RESEARCH_FACTORY(kMultipleColumnsFactory)
SG_RESEARCH_FACTORY(kToggleColumnsFactory)
SG_RESEARCH_FACTORY(kFindNextFactory)
SG_RESEARCH_FACTORY(kFindPreviousFactory)
SG_RESEARCH_FACTORY(kDragAsResearchHyperlinkFactory)
SG_RESEARCH_FACTORY(kSynchronizeLinkFactory)
SG_RESEARCH_FACTORY(kMultimediaFactory)
SG_RESEARCH_FACTORY(kActualSizeFactory)
SG_RESEARCH_FACTORY(kFitToWidthFactory)
SG_RESEARCH_FACTORY(kZoomInFactory)
SG_RESEARCH_FACTORY(kZoomOutFactory)
SG_RESEARCH_FACTORY(kPlayPauseFactory)
SG_RESEARCH_FACTORY(kStopFactory)
SG_RESEARCH_FACTORY(kPreviousMultimediaFactory)
SG_RESEARCH_FACTORY(kNextMultimediaFactory)
SG_RESEARCH_FACTORY(kPlaylistFactory)
SG_RESEARCH_FACTORY(kReverseSelectionEndpointFactory)
#undef SG_RESEARCH_FACTORY

}  // namespace ureappframework

namespace ureappframework::accessibility {

// The base of the read-aloud commands' factories: the same contract as the
// research family's.
class CResearchAccessibilityActionFactory {
 public:
  explicit CResearchAccessibilityActionFactory(std::u16string id) : m_id(std::move(id)) {}
  CResearchAccessibilityActionFactory(const CResearchAccessibilityActionFactory&) = delete;
  CResearchAccessibilityActionFactory& operator=(const CResearchAccessibilityActionFactory&) =
      delete;
  virtual ~CResearchAccessibilityActionFactory() = default;

  virtual sgutil::TMngPointer<appframework::IAction> Create(
      appframework::IWorkbenchWindow* window) = 0;
  virtual std::u16string GetId() const { return m_id; }

 private:
  std::u16string m_id;
};

// The accessibility-family factory with the id; null when there is none.
CResearchAccessibilityActionFactory* FindResearchAccessibilityActionFactory(
    const std::u16string& id);

#define SG_ACCESSIBILITY_FACTORY(name) extern CResearchAccessibilityActionFactory* const name;
SG_ACCESSIBILITY_FACTORY(kReadFromCursorFactory)
SG_ACCESSIBILITY_FACTORY(kReadLinkFactory)
SG_ACCESSIBILITY_FACTORY(kOpenAndReadLinkFactory)
SG_ACCESSIBILITY_FACTORY(kReadLinksInParagraphFactory)
SG_ACCESSIBILITY_FACTORY(kReadSelectionFactory)
SG_ACCESSIBILITY_FACTORY(kReadSelectionToAudioFileFactory)
SG_ACCESSIBILITY_FACTORY(kReadSelectionToTextFileFactory)
SG_ACCESSIBILITY_FACTORY(kSkipToNextItemFactory)
SG_ACCESSIBILITY_FACTORY(kRewindToPreviousItemFactory)
SG_ACCESSIBILITY_FACTORY(kStopReadingFactory)
SG_ACCESSIBILITY_FACTORY(kReadFasterFactory)
SG_ACCESSIBILITY_FACTORY(kReadSlowerFactory)
SG_ACCESSIBILITY_FACTORY(kDescribeFocusItemFactory)
SG_ACCESSIBILITY_FACTORY(kDescribeSelectionFactory)
#undef SG_ACCESSIBILITY_FACTORY

}  // namespace ureappframework::accessibility
