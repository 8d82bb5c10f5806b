#pragma once
// Synchronizing a text link: instead of opening the link's target here, the
// place it names is published through the process's synchronizer, so that
// the other research windows move to it. Bible citations (link kind 0),
// publication citations (kind 3), publication-index links on a Bible
// chapter or verse (kind 7) and text citations (kind 8) can be
// synchronized; a link may have several targets, one menu item each. The menu and the
// synchronization take their targets from the same list, so item k synchronizes target k; an index
// outside the list publishes nothing. Nothing here shows a message box or holds state.
// User-interface thread only.

#include <cstdint>
#include <vector>

#include "appframework/actions/action.h"
#include "fenkbrowser/model/textlink.h"
#include "platform/windows/message.h"
#include "sgutil/core/mngpointer.h"
#include "ure/references/documenttextreference.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/browser/textlinkproviders.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace ureapputil {
class CSynchronizationEvent;
}

namespace ureappframework {

// True for link kinds 0 (Bible citation), 3 (publication citation),
// 7 (publication index) and 8 (text citation).
bool IsSynchronizableLinkKind(int32_t kind);

// The Bible citations of the citation range at the link; empty without one.
std::vector<fenk::CBibleCitation> GetBibleCitationSynchronizeTargets(const fenk::CTextLink& link,
                                                                     ure::IDocumentIndex* index);
// The documents the publication citations at the link resolve to, the
// inaccessible ones dropped, in citation order.
std::vector<ure::CDocumentTextReference> GetPublicationCitationSynchronizeTargets(
    const fenk::CTextLink& link, ure::IDocumentIndex* index,
    ureapputil::IResearchObjectsProvider* objects);

// The documents whose text citations lie at the link, as the librarian
// resolves them; citations it cannot resolve are dropped.
std::vector<ure::CDocumentTextReference> GetTextCitationSynchronizeTargets(
    const fenk::CTextLink& link, ure::IDocumentIndex* index,
    ureapputil::IResearchObjectsProvider* objects);
// The documents that cite the Bible chapter or verse at the link of a Bible
// book's text: those citing the chapter first (at its first verse or
// before it), then those citing the verse; the same list the link's menu
// shows. `citations` empty: the library's verse citation index.
std::vector<IVerseCitations::SCitingDocument> GetPublicationIndexSynchronizeTargets(
    const fenk::CTextLink& link, ure::IDocumentIndex* index,
    ureapputil::IResearchObjectsProvider* objects,
    const sgutil::TMngPointer<IVerseCitations>& citations = {});

// The event that target `target` of the link publishes, with `window` (the
// publishing browser's window) as its sender; empty when the link's kind
// cannot be synchronized here, the target does not exist or its document
// cannot be had.
sgutil::TMngPointer<ureapputil::CSynchronizationEvent> BuildTextLinkSynchronizationEvent(
    const fenk::CTextLink& link, uint32_t target,
    const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
    platform::WindowHandle window, bool automatic);

// Publishes that event through ureappshare::CSynchronizer::GetInstance();
// whether it was published.
bool SynchronizeTextLink(const fenk::CTextLink& link, uint32_t target,
                         const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                         const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
                         platform::WindowHandle window, bool automatic);
bool SynchronizeTextLinkFirstTarget(
    const fenk::CTextLink& link, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
    platform::WindowHandle window, bool automatic);

// Whether the link has more than one target (a menu, not a single command).
bool HasSeveralSynchronizeTargets(
    const fenk::CTextLink& link, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects);

// One menu item per target of a link: running it synchronizes its own
// target, with the publishing browser's window as the sender (the window
// handle is kept, never the browser, so a menu that outlives the browser
// publishes from a window that is gone: the synchronizer drops it).
class CSynchronizeLinkItemAction : public appframework::CAction {
 public:
  CSynchronizeLinkItemAction(
      const std::u16string& text, const std::u16string& id,
      const sgutil::TMngPointer<appframework::CImageDescriptor>& image, const fenk::CTextLink& link,
      uint32_t target, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
      platform::WindowHandle browserWindow);
  void Run() override;

  uint32_t GetTarget() const { return m_target; }
  platform::WindowHandle GetBrowserWindow() const { return m_window; }

 private:
  fenk::CTextLink m_link;
  uint32_t m_target;
  sgutil::TMngPointer<ure::IDocumentIndex> m_index;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_objects;
  platform::WindowHandle m_window;
};

}  // namespace ureappframework
