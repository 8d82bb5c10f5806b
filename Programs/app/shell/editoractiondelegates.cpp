/*
 * Connects menu commands to the research editor that is currently active. SetActiveEditor looks
 * the editor up on its page and keeps it weakly; several delegates then work out from that held
 * editor whether their action is enabled. Run takes a strong pointer for the length of the command
 * and looks everything up afresh, because the state found at activation may be stale. From there a
 * command goes either to a handler in the editor's action bars or to the research area view of the
 * editor's page, fed by the helpers at the top. A lookup that fails ends a delegate's command
 * silently, while RunEditorsPrintCommand reports it as false.
 */
#include "app/shell/editoractiondelegates.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "app/shell/activeworkbenchpage.h"
#include "app/shell/iresearchareaview.h"
#include "appframework/actions/actionfactory.h"
#include "appframework/actions/iaction.h"
#include "appframework/parts/iactionbars.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iselectionprovider.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchpartreference.h"
#include "appframework/parts/iworkbenchsite.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "ure/collections/ilibrary.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/actions/researchactionfactory.h"
#include "ureappframework/browser/rangeselection.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browser/researchpartinterfaces.h"
#include "ureappframework/content/iresearchimageviewerselection.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace {

// The phrase marks of the query language.
constexpr char16_t kPhraseStartCode = 0x0871;
constexpr char16_t kPhraseEndCode = 0x0872;
// The view's group choice for a search from a document.
constexpr int32_t kSearchFromDocumentGroup = 2;

// The static_cast makes no run-time check, so the type asked for and the type cast to must be the
// same; taking both from one template parameter ensures that. A null answer stays null, and
// callers must test for it.
template <class Adapter>
Adapter* AdapterOf(appframework::IEditorPart& editor) {
  return static_cast<Adapter*>(editor.GetAdapter(typeid(Adapter)));
}

// The current selection of the editor's selection provider; empty without
// provider.
sgutil::TMngPointer<appframework::ISelection> SelectionOf(appframework::IEditorPart& editor) {
  const sgutil::TMngPointer<appframework::IWorkbenchPartSite> site = editor.GetSite();
  if (site.Get() == nullptr) return {};
  // A plain pointer obtained from the site, used only while the local above still holds the site.
  appframework::ISelectionProvider* provider = site->GetSelectionProvider();
  if (provider == nullptr) return {};
  return provider->GetSelection();
}

// The selected range of the editor's document view in text order; a view
// reports -1 for an end it has not, which counts as absent: one end gives
// the empty range there, none gives nothing.
std::optional<std::pair<int32_t, int32_t>> OrderedSelection(fenk::IBrowserView& view) {
  // Both ends start at -1, so a view that leaves them untouched counts as having no selection.
  int32_t anchor = -1;
  int32_t caret = -1;
  view.GetSelection(anchor, caret);
  if (anchor < 0 && caret < 0) return std::nullopt;
  // At most one end is still negative here, so the order of these two lines does not matter.
  // Anchor -1 with caret 40 becomes 40 and 40.
  if (anchor < 0) anchor = caret;
  if (caret < 0) caret = anchor;
  // A selection made backwards has its anchor behind its caret: anchor 90 and caret 40 give the
  // pair 40, 90.
  return std::make_pair(std::min(anchor, caret), std::max(anchor, caret));
}

// What search and extract hand the view: the document, its index and the
// ordered selection.
struct SDocumentSelection {
  // Not owned: the document comes from the editor's model as a plain pointer, so callers hold the
  // editor for as long as they use this struct.
  fenk::IBrowserDocument* document = nullptr;
  sgutil::TMngPointer<ure::IDocumentIndex> index;
  int32_t start = 0;
  int32_t end = 0;
};

// Gathers everything or nothing: all three adapters, a document and at least one end of a range
// are needed. The index is the exception; it is stored untested, so an empty one travels on to the
// view.
std::optional<SDocumentSelection> DocumentSelectionOf(appframework::IEditorPart& editor) {
  auto* view = AdapterOf<fenk::IBrowserView>(editor);
  auto* model = AdapterOf<fenk::IBrowserModel>(editor);
  auto* research = AdapterOf<ureappframework::IResearchBrowserModel>(editor);
  if (view == nullptr || model == nullptr || research == nullptr) return std::nullopt;
  SDocumentSelection selection;
  selection.document = model->GetBrowserDocument();
  if (selection.document == nullptr) return std::nullopt;
  const auto range = OrderedSelection(*view);
  if (!range) return std::nullopt;
  selection.index = research->GetDocumentIndex();
  selection.start = range->first;
  selection.end = range->second;
  return selection;
}

// Whether a Bible citation, else a publication citation, holds the position.
bool IsInCitation(ure::IDocumentIndex& index, int32_t position) {
  // The count is tested as well, so the search is skipped for an index that has the feature but no
  // groups.
  if (index.HasBibleCitations() && index.GetBibleCitationGroupCount() > 0) {
    // The call demands these outputs, but only its return value decides here.
    uint8_t flag = 0;
    int32_t start = 0;
    int32_t length = 0;
    if (index.FindBibleCitationRange(position, flag, start, length)) return true;
  }
  // Also reached when the index has Bible citations but none of them holds the position.
  if (index.HasPublicationCitations() && index.GetPublicationCitationBlockCount() > 0) {
    int32_t start = 0;
    int32_t length = 0;
    if (index.FindPublicationCitationRange(position, start, length)) return true;
  }
  return false;
}

// The input's document as a reference of the current library: itself when
// it is one already, else the current library's translation of it; nothing
// when it cannot be translated.
std::optional<ure::CDocumentTextReference> InCurrentLibrary(
    ureappframework::IResearchDocumentReferenceEditorInput& input) {
  const ure::CDocumentTextReference reference = input.GetDocumentReference();
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> provider =
      input.GetResearchObjectsProvider();
  if (provider.Get() == nullptr) return std::nullopt;
  const sgutil::TMngPointer<ure::ILibrary> current = provider->GetLibrary();
  if (current.Get() == nullptr) return std::nullopt;
  const uint32_t currentId = provider->GetLibraryId();
  // Collection 0 counts as the current library too. With current id 7, references with collection
  // 0 or 7 come back unchanged, while one with collection 9 goes on to the translation below.
  if (reference.GetCollection() == 0 || reference.GetCollection() == currentId) return reference;
  const sgutil::TMngPointer<ure::IResearchConfiguration> configuration =
      provider->GetResearchConfiguration();
  if (configuration.Get() == nullptr) return std::nullopt;
  // A document of a publication list, or of a library the configuration no
  // longer has, has no library to translate from.
  bool isLibrary = false;
  // The condition on isLibrary ends the loop at the first match, so a later id cannot overwrite
  // the result.
  for (uint32_t i = 0, count = configuration->GetLibraryCount(); i < count && !isLibrary; ++i)
    isLibrary = configuration->GetLibraryID(i) == reference.GetCollection();
  if (!isLibrary) return std::nullopt;
  const sgutil::TMngPointer<ure::ILibrary> own =
      configuration->GetLibrary(reference.GetCollection());
  if (own.Get() == nullptr) return std::nullopt;
  ure::CDocumentReference converted;
  // The importing side is the current library; the document's own library is the source. The
  // document is named there by its publication and number, and a refusal means it has no
  // counterpart to show.
  if (!current->ImportDocumentReference(*own, static_cast<uint32_t>(reference.GetPublication()),
                                        reference.GetDocument(), converted)) {
    return std::nullopt;
  }
  // Only the document is translated; text start and length are carried over as they were.
  return ure::CDocumentTextReference(converted, reference.GetTextStart(),
                                     reference.GetTextLength());
}

// The returned pointer belongs to the input kept in holder, so the caller must declare holder
// outside and keep it as long as it uses the result. Null means no input, or an input that does
// not stand for a research document.
ureappframework::IResearchDocumentReferenceEditorInput* DocumentInputOf(
    appframework::IEditorPart& editor, sgutil::TMngPointer<appframework::IEditorInput>& holder) {
  holder = editor.GetEditorInput();
  if (holder.Get() == nullptr) return nullptr;
  return static_cast<ureappframework::IResearchDocumentReferenceEditorInput*>(
      holder->GetAdapter(typeid(ureappframework::IResearchDocumentReferenceEditorInput)));
}

}  // namespace

// --- The editor, held weakly ------------------------------------------------------

void CEditorActionDelegate::SetActiveEditor(appframework::IAction* /*action*/,
                                            appframework::IEditorPart* editor) {
  // Cleared first, so each early return below leaves no editor held instead of the previous one.
  m_editor = {};
  if (editor == nullptr) return;
  // The proxy hands over a plain pointer, while the delegate lives as long
  // as the process: the page's own reference of the editor is what lets it
  // tell later whether the editor is still open.
  appframework::IWorkbenchPage* page = PageOf(*editor);
  if (page == nullptr) return;
  for (const auto& reference : page->GetEditorReferences()) {
    if (reference.Get() == nullptr) continue;
    // Compared by address, so two editors showing the same document are still told apart. The weak
    // hold is made from the page's managed pointer, since the parameter is only a plain one.
    if (const auto part = reference->GetEditor(false); part.Get() == editor) {
      m_editor = part;
      return;
    }
  }
}

// Accepts a null editor, so callers can pass the result of GetEditor() without testing it first.
sgutil::TMngPointer<appframework::IAction> CEditorActionDelegate::FindHandler(
    appframework::IEditorPart* editor, const std::u16string& id) {
  if (editor == nullptr) return {};
  const sgutil::TMngPointer<appframework::IEditorSite> site = editor->GetEditorSite();
  if (site.Get() == nullptr) return {};
  const auto bars = site->GetActionBars();
  if (bars.Get() == nullptr) return {};
  return bars->GetGlobalActionHandler(id);
}

// Null both when the editor has no site and when its site has no page; either way the callers must
// cope with it.
appframework::IWorkbenchPage* CEditorActionDelegate::PageOf(appframework::IEditorPart& editor) {
  const sgutil::TMngPointer<appframework::IWorkbenchPartSite> site = editor.GetSite();
  return site.Get() != nullptr ? site->GetPage() : nullptr;
}

// --- Forwarders --------------------------------------------------------------------

sgutil::TMngPointer<appframework::IAction> CForwardingEditorActionDelegate::Handler() const {
  // The temporary strong pointer lives until the whole expression ends, so the plain pointer stays
  // valid throughout the lookup.
  return FindHandler(GetEditor().Get(), m_id);
}

void CForwardingEditorActionDelegate::SetActiveEditor(appframework::IAction* action,
                                                      appframework::IEditorPart* editor) {
  // Must come first: Handler() below reads the editor that this call stores.
  CEditorActionDelegate::SetActiveEditor(action, editor);
  if (action == nullptr) return;
  const sgutil::TMngPointer<appframework::IAction> handler = Handler();
  // A snapshot: a later change in the handler's own state is not followed here.
  action->SetEnabled(handler.Get() != nullptr && handler->IsEnabled());
}

void CForwardingEditorActionDelegate::Run(appframework::IAction* /*action*/) {
  // The local strong pointer keeps the editor alive while its handler runs, even if the handler
  // closes it. The handler is looked up again, so one registered after activation is found as
  // well.
  const sgutil::TMngPointer<appframework::IEditorPart> editor = GetEditor();
  if (const auto handler = FindHandler(editor.Get(), m_id); handler.Get() != nullptr)
    handler->Run();
}

void CCopyingEditorActionDelegate::SelectionChanged(appframework::IAction* action,
                                                    appframework::ISelection* selection) {
  if (action == nullptr) return;
  // Here the selection takes the place of the handler's own IsEnabled, which is not asked; the
  // handler only has to exist. The result replaces the state that SetActiveEditor set.
  action->SetEnabled(selection != nullptr && !selection->IsEmpty() && Handler().Get() != nullptr);
}

CCopyActionDelegate::CCopyActionDelegate() : CCopyingEditorActionDelegate(u"copy") {}

// The factory pointer is dereferenced during construction, so the factory must exist before this
// delegate is created. The same holds for the size and zoom delegates below.
CCopyWithCaptionActionDelegate::CCopyWithCaptionActionDelegate()
    : CCopyingEditorActionDelegate(ureappframework::kCopyWithCaptionFactory->GetId()) {}

CActualSizeActionDelegate::CActualSizeActionDelegate()
    : CForwardingEditorActionDelegate(ureappframework::kActualSizeFactory->GetId()) {}

CFitToWidthActionDelegate::CFitToWidthActionDelegate()
    : CForwardingEditorActionDelegate(ureappframework::kFitToWidthFactory->GetId()) {}

CZoomInActionDelegate::CZoomInActionDelegate()
    : CForwardingEditorActionDelegate(ureappframework::kZoomInFactory->GetId()) {}

CZoomOutActionDelegate::CZoomOutActionDelegate()
    : CForwardingEditorActionDelegate(ureappframework::kZoomOutFactory->GetId()) {}

CSelectAllActionDelegate::CSelectAllActionDelegate()
    : CForwardingEditorActionDelegate(u"selectAll") {}

void CSelectAllActionDelegate::SetActiveEditor(appframework::IAction* action,
                                               appframework::IEditorPart* editor) {
  // Calls the root class directly, passing over the forwarder's version, which would set the
  // enabled state from the handler.
  CEditorActionDelegate::SetActiveEditor(action, editor);
}

// --- Search and extract -------------------------------------------------------------

void CSearchActionDelegate::Run(appframework::IAction* /*action*/) {
  const sgutil::TMngPointer<appframework::IEditorPart> editor = GetEditor();
  if (editor.Get() == nullptr) return;
  // The view is found anew on each run, so a view opened or closed since activation is taken into
  // account.
  const CResearchAreaViewOnPage view(PageOf(*editor));
  if (!view) return;
  const auto selection = DocumentSelectionOf(*editor);
  if (!selection) return;
  // With only a caret, say at 120, start and end are both 120, which the view's interface defines
  // as a search for the word at that position.
  view->SearchDocumentSelection(*selection->document, selection->index, selection->start,
                                selection->end, kSearchFromDocumentGroup);
}

void CExtractActionDelegate::SetActiveEditor(appframework::IAction* action,
                                             appframework::IEditorPart* editor) {
  CEditorActionDelegate::SetActiveEditor(action, editor);
  if (action == nullptr) return;
  // Stays false unless one of the two ways below succeeds, so each missing piece disables the
  // command.
  bool enabled = false;
  // Works on the held editor, not on the parameter, so an editor its page does not list is treated
  // as none.
  const sgutil::TMngPointer<appframework::IEditorPart> held = GetEditor();
  if (held.Get() != nullptr) {
    if (const auto selection = SelectionOf(*held); selection.Get() != nullptr) {
      if (!selection->IsEmpty()) {
        enabled = true;
      } else if (auto* range = dynamic_cast<ureappframework::IRangeSelection*>(selection.Get());
                 range != nullptr && range->GetStart() != -1 && range->GetEnd() != -1) {
        // An empty selection can still carry a caret position, and a caret inside a citation is
        // enough to extract it.
        if (auto* research = AdapterOf<ureappframework::IResearchBrowserModel>(*held)) {
          const sgutil::TMngPointer<ure::IDocumentIndex> index = research->GetDocumentIndex();
          // The range is empty here, so its start alone is tested: with the caret at 52, the
          // question is whether a citation covers 52.
          enabled = index.Get() != nullptr && IsInCitation(*index, range->GetStart());
        }
      }
    }
  }
  action->SetEnabled(enabled);
}

void CExtractActionDelegate::Run(appframework::IAction* /*action*/) {
  const sgutil::TMngPointer<appframework::IEditorPart> editor = GetEditor();
  if (editor.Get() == nullptr) return;
  const CResearchAreaViewOnPage view(PageOf(*editor));
  if (!view) return;
  const auto selection = DocumentSelectionOf(*editor);
  if (!selection) return;
  // The citation test is left to SetActiveEditor; here any range that has at least one end is
  // handed over, an empty one included.
  view->ExtractAll(*selection->document, selection->index, selection->start, selection->end);
}

// --- Move to the research area ----------------------------------------------------------

void CMoveDocumentToResearchAreaActionDelegate::SetActiveEditor(appframework::IAction* action,
                                                                appframework::IEditorPart* editor) {
  CEditorActionDelegate::SetActiveEditor(action, editor);
  if (action == nullptr) return;
  bool enabled = false;
  const sgutil::TMngPointer<appframework::IEditorPart> held = GetEditor();
  // The view object is a temporary used only for its test; Run looks the view up again for itself.
  if (held.Get() != nullptr && CResearchAreaViewOnPage(PageOf(*held))) {
    // Declared outside the condition because it keeps the input alive for documentInput.
    sgutil::TMngPointer<appframework::IEditorInput> input;
    if (auto* documentInput = DocumentInputOf(*held, input))
      enabled = InCurrentLibrary(*documentInput).has_value();
  }
  action->SetEnabled(enabled);
}

void CMoveDocumentToResearchAreaActionDelegate::Run(appframework::IAction* /*action*/) {
  const sgutil::TMngPointer<appframework::IEditorPart> editor = GetEditor();
  if (editor.Get() == nullptr) return;
  const CResearchAreaViewOnPage view(PageOf(*editor));
  if (!view) return;
  sgutil::TMngPointer<appframework::IEditorInput> input;
  auto* documentInput = DocumentInputOf(*editor, input);
  if (documentInput == nullptr) return;
  // A document the current library cannot name would open another one, or
  // none: the command is then left undone, also when reached by its key.
  const auto reference = InCurrentLibrary(*documentInput);
  if (!reference) return;
  // Stays -1 when the editor offers no browser view; the document is then shown from its
  // beginning.
  int32_t caret = -1;
  if (auto* browserView = AdapterOf<fenk::IBrowserView>(*editor)) {
    int32_t anchor = -1;
    browserView->GetSelection(anchor, caret);
  }
  // Replaces the text range of the input's reference with an empty one at the caret: caret 250
  // gives start 250 and length 0, and caret -1 gives start 0.
  const ure::CDocumentTextReference place(*reference, std::max(caret, 0), 0);
  view->ShowNavigationDocument(place);
  // Passing false selects the document in the publication list without bringing up the list
  // itself.
  view->ShowInAllPublications(place, false);
}

// --- The picture viewer's search ----------------------------------------------------------

void CSearchImageViewerActionDelegate::SetActiveEditor(appframework::IAction* action,
                                                       appframework::IEditorPart* editor) {
  CEditorActionDelegate::SetActiveEditor(action, editor);
  if (action == nullptr) return;
  const sgutil::TMngPointer<appframework::IEditorPart> held = GetEditor();
  // Both arms of the conditional need the same type, hence the empty pointer spelled out in full.
  const auto selection =
      held.Get() != nullptr ? SelectionOf(*held) : sgutil::TMngPointer<appframework::ISelection>();
  // Tests only for emptiness, not for the kind of selection, so Run has to check the kind itself.
  action->SetEnabled(selection.Get() != nullptr && !selection->IsEmpty());
}

void CSearchImageViewerActionDelegate::Run(appframework::IAction* /*action*/) {
  const sgutil::TMngPointer<appframework::IEditorPart> editor = GetEditor();
  if (editor.Get() == nullptr) return;
  const CResearchAreaViewOnPage view(PageOf(*editor));
  if (!view) return;
  const auto selection = SelectionOf(*editor);
  if (selection.Get() == nullptr || selection->IsEmpty()) return;
  // A selection provider can deliver other kinds of selection; one without a picture region ends
  // the command here.
  auto* picture = dynamic_cast<ureappframework::IResearchImageViewerSelection*>(selection.Get());
  if (picture == nullptr) return;
  // The region's text is FENK text already; searched as one phrase.
  fenk::CFENKString query;
  // The marks enclose the whole text: a region text of 5 code units gives a query of 7.
  query.push_back(kPhraseStartCode);
  query += picture->GetText();
  query.push_back(kPhraseEndCode);
  view->SearchText(query);
}

// Walks from site to action bars like FindHandler, which is a protected member and cannot be
// called from this free function.
bool RunEditorsPrintCommand(appframework::IAdaptable& editor) {
  auto* part = dynamic_cast<appframework::IEditorPart*>(&editor);
  if (part == nullptr) return false;
  const sgutil::TMngPointer<appframework::IEditorSite> site = part->GetEditorSite();
  if (site.Get() == nullptr) return false;
  const auto bars = site->GetActionBars();
  if (bars.Get() == nullptr) return false;
  // The editors register their print command under the window's id of it.
  const appframework::CActionFactory* factory = appframework::CActionFactory::Find(u"print");
  // When no factory is found, the bare name serves as the id, so the lookup still takes place.
  const sgutil::TMngPointer<appframework::IAction> handler = bars->GetGlobalActionHandler(
      factory != nullptr ? factory->GetId() : std::u16string(u"print"));
  // A disabled handler is treated like a missing one, so the caller learns that nothing was
  // started.
  if (handler.Get() == nullptr || !handler->IsEnabled()) return false;
  handler->Run();
  // Says only that the handler was called; what the user chose in the dialog is not known here.
  return true;
}
