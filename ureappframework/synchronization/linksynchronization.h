#pragma once
// Synchronizing a text link: instead of opening the link's target here, the
// place it names is published through the process's synchronizer, so that
// the other research windows move to it. Bible citations (link kind 0) and
// publication citations (kind 3) can be synchronized; a link may have
// several targets, one menu item each. The menu and the synchronization
// take their targets from the same list, so item k synchronizes target k;
// an index outside the list publishes nothing. Nothing here shows a message
// box or holds state. User-interface thread only.

#include <cstdint>
#include <vector>

#include "fenkbrowser/model/textlink.h"
#include "platform/message.h"
#include "sgutil/core/mngpointer.h"
#include "ure/references/documenttextreference.h"
#include "ure/search/idocumentindex.h"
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
    const fenk::CTextLink& link, ure::IDocumentIndex* index, ureapputil::IResearchObjectsProvider* objects);

// The event that target `target` of the link publishes, with `window` (the
// publishing browser's window) as its sender; empty when the link's kind
// cannot be synchronized here, the target does not exist or its document
// cannot be had.
sgutil::TMngPointer<ureapputil::CSynchronizationEvent> BuildTextLinkSynchronizationEvent(
    const fenk::CTextLink& link, uint32_t target, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects, platform::WindowHandle window,
    bool automatic);

// Publishes that event through ureappshare::CSynchronizer::GetInstance();
// whether it was published.
bool SynchronizeTextLink(const fenk::CTextLink& link, uint32_t target,
                         const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                         const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
                         platform::WindowHandle window, bool automatic);
bool SynchronizeTextLinkFirstTarget(const fenk::CTextLink& link, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                                    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
                                    platform::WindowHandle window, bool automatic);

// Whether the link has more than one target (a menu, not a single command).
bool HasSeveralSynchronizeTargets(const fenk::CTextLink& link, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                                  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects);

}  // namespace ureappframework
