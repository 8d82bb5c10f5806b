// The shared research commands: the factories' ids and texts, one
// retarget action each following the active part, the context-menu
// delegates that reach the editor's handlers, the range caption and the
// daily-text input.

#include <gtest/gtest.h>

#include <set>

#include "appframework/actions/action.h"
#include "appframework/nativewindow/mfcimagelistimage.h"
#include "commandfakes.h"
#include "queryfakes/queryfakes.h"
#include "ure/references/publicationcitationinfo.h"
#include "ureappframework/actions/documentrangecaption.h"
#include "ureappframework/actions/researchactiondelegates.h"
#include "ureappframework/actions/researchactionfactory.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/tests/contentproviderfakes.h"

namespace ureappframework {
namespace researchactions_test {
namespace {

using appframework::commandfakes::CCommandEditor;
using appframework::commandfakes::CCommandView;
using appframework::commandfakes::CCommandWindow;

// Each Run only raises a public counter, so a test can tell a forwarded call from one that was
// dropped. Run does not look at the action's own enabled state: a disabled handler still counts
// when it is called, and a count that stays put shows that the caller held back.
class CCountingAction : public appframework::CAction {
 public:
  CCountingAction() : CAction(u"handler") {}
  void Run() override { ++runs; }
  int runs = 0;
};

// An editor whose editor site hands out its bars.
class CSiteEditor : public CCommandEditor {
 public:
  explicit CSiteEditor(appframework::IWorkbenchPage* page)
      : CCommandEditor(page, u"editor", appframework::commandfakes::NewEditorBars()) {}
  // Hands out the part's own site under its editor interface, so a delegate that starts from the
  // editor reaches the same bars the tests fill through Bars().
  sgutil::TMngPointer<appframework::IEditorSite> GetEditorSite() override {
    return GetSite().DynamicCast<appframework::IEditorSite>();
  }
};

TEST(ResearchActionFactories, EveryCommandHasItsIdAndTextAndOneActionFollowingTheActivePart) {
  // The numbers below belong together: 69 entries, of which 53 research and 14 accessibility ones
  // are created here. The remaining 2 are of another family and are checked only for a unique id.
  // A new command changes the total and usually one of the family counts, and a created one also
  // the listener count.
  const auto& table = GetResearchActionFactoryTable();
  ASSERT_EQ(table.size(), 69u);
  std::set<std::u16string> ids;
  size_t research = 0;
  size_t accessibility = 0;
  for (const SResearchActionFactoryEntry& entry : table) ids.insert(entry.id);
  // The set drops duplicates, so its size equals the table's only while no two entries share an
  // id.
  EXPECT_EQ(ids.size(), 69u);
  struct SRow {
    const char16_t* id;
    const char16_t* text;
  };
  // Ids and texts that cannot be derived from each other, written out so that tidying either one
  // shows up. In a menu text the ampersand marks the mnemonic and the tab sets off the shortcut.
  const std::vector<SRow> spelled = {
      {u"CopySourceFenkWith Caption", u"Copy Source Fenk With Caption"},
      {u"SourceCopyRtf", u"Copy Source Rtf"},
      {u"Extract from Clipboard", u"Extract from Clipboard"},
      {u"Synchronize", u"S&ynchronize\tAlt+S"},
      {u"sg.ui.ureappframework.dragAsResearchHyperlink", u"Show Research Notification"},
      {u"OpenAndReadLink", u"Open Link"},
      {u"sg.ui.ureappframework.addFavoriteDirect", u"Add Favorite Direct"},
  };
  for (const SRow& row : spelled) {
    // The table's id is wrapped in a string so that characters are compared; two plain pointers
    // would compare by address.
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const auto& e) { return row.id == std::u16string(e.id); });
    ASSERT_NE(found, table.end());
    EXPECT_EQ(std::u16string(found->text), row.text);
  }

  // Every factory hands the window one retarget action of its id and
  // text, the same on every call, listening to the window once. The
  // factories live as long as the program, and so does their window.
  static CCommandWindow& window = *[] {
    auto* made = new CCommandWindow();
    made->OpenThePage();
    return made;
  }();
  // Holds a reference to every created action until the test ends, so none goes away for lack of
  // an owner while the listeners are counted.
  std::vector<sgutil::TMngPointer<appframework::IAction>> actions;
  for (const SResearchActionFactoryEntry& entry : table) {
    SCOPED_TRACE(std::string(entry.id, entry.id + std::char_traits<char16_t>::length(entry.id)));
    sgutil::TMngPointer<appframework::IAction> action;
    if (entry.family == EActionFamily::kResearch) {
      CResearchActionFactory* factory = FindResearchActionFactory(entry.id);
      ASSERT_NE(factory, nullptr);
      action = factory->Create(&window);
      // A second Create for the same window must give back the same object. The listener count
      // below relies on it: two calls for each of 67 factories still leave 67 listeners.
      EXPECT_EQ(factory->Create(&window).Get(), action.Get());
      ++research;
    } else if (entry.family == EActionFamily::kAccessibility) {
      auto* factory = accessibility::FindResearchAccessibilityActionFactory(entry.id);
      ASSERT_NE(factory, nullptr);
      action = factory->Create(&window);
      EXPECT_EQ(factory->Create(&window).Get(), action.Get());
      ++accessibility;
    } else {
      // An entry of any other family has no factory to look up here, so it adds to neither count.
      continue;
    }
    EXPECT_EQ(action->GetId(), entry.id);
    EXPECT_EQ(action->GetText(), entry.text);
    actions.push_back(action);
  }
  EXPECT_EQ(research, 53u);
  EXPECT_EQ(accessibility, 14u);
  EXPECT_EQ(window.PageListenerCount(), 67u);

  // The synchronize action mirrors the active part's handler.
  const sgutil::TMngPointer<appframework::IAction> synchronize =
      kSynchronizeFactory->Create(&window);
  window.Page().ActivatePart(
      sgutil::TMngPointer<appframework::IWorkbenchPart>(new CCommandView(&window.Page())));
  // The active part is a plain view without a handler for this command, which gives the disabled
  // state that the later steps are measured against.
  EXPECT_FALSE(synchronize->IsEnabled()) << "no handler";
  const sgutil::TMngPointer<CCountingAction> handler(new CCountingAction());
  const sgutil::TMngPointer<appframework::IWorkbenchPart> editor(new CSiteEditor(&window.Page()));
  const sgutil::TMngPointer<appframework::IWorkbenchPart> view(new CCommandView(&window.Page()));
  // The handler is registered under the command's own id before the editor becomes active, so the
  // activation alone has to pick it up.
  dynamic_cast<CSiteEditor*>(editor.Get())
      ->Bars()
      .SetGlobalActionHandler(u"Synchronize", sgutil::TMngPointer<appframework::IAction>(handler));
  window.Page().ActivatePart(editor);
  EXPECT_TRUE(synchronize->IsEnabled());
  synchronize->Run();
  EXPECT_EQ(handler->runs, 1);
  // No part is activated between this line and the next check: the retarget action has to follow a
  // change in the handler it already mirrors.
  handler->SetEnabled(false);
  EXPECT_FALSE(synchronize->IsEnabled());
  window.Page().ActivatePart(view);
  EXPECT_FALSE(synchronize->IsEnabled());
  // With the view active, a Run must no longer reach the former editor's handler, so the count
  // stays at 1.
  synchronize->Run();
  EXPECT_EQ(handler->runs, 1);
}

TEST(ResearchActionDelegates, TheyForwardToTheEditorsHandlersAndWithoutOneDoNothing) {
  CCommandWindow window;
  window.OpenThePage();
  CLinkSourceActionDelegate linkSource;
  CSynchronizeLinkActionDelegate synchronizeLink;
  CSynchronizeActionDelegate synchronize;
  CPrintActionDelegate print;
  CForwardingActionDelegate* all[] = {&linkSource, &synchronizeLink, &synchronize, &print};
  // This editor has action bars but no handler in them, which is the case of a command the editor
  // does not support.
  CSiteEditor bare(&window.Page());
  for (CForwardingActionDelegate* delegate : all) {
    SCOPED_TRACE(
        std::string(delegate->GetGlobalActionId().begin(), delegate->GetGlobalActionId().end()));
    appframework::CAction entry(u"entry");
    // Enabled beforehand, so that the disabled state checked below can only come from
    // SetActiveEditor.
    entry.SetEnabled(true);
    delegate->SetActiveEditor(&entry, &bare);
    EXPECT_FALSE(entry.IsEnabled());
    // There is nothing to forward to; returning without harm is all that is asked here.
    delegate->Run(&entry);
  }
  EXPECT_FALSE(synchronizeLink.IsVisible());
  EXPECT_FALSE(synchronize.IsVisible());

  CSiteEditor editor(&window.Page());
  // Keyed by global action id so that the loop below finds each delegate's handler. The four ids
  // must match the delegates' own: operator[] would add a null pointer for an unknown id, and
  // reading runs through it would fail.
  std::map<std::u16string, sgutil::TMngPointer<CCountingAction>> handlers;
  for (const char16_t* id : {u"sg.ui.ureappframework.openLinkSource",
                             u"sg.ui.ureappframework.synchronizeLink", u"Synchronize", u"print"}) {
    handlers[id] = sgutil::TMngPointer<CCountingAction>(new CCountingAction());
    editor.Bars().SetGlobalActionHandler(id,
                                         sgutil::TMngPointer<appframework::IAction>(handlers[id]));
  }
  // Only the link handler is disabled. The loop still expects one run from it, because the
  // delegate forwards whatever the handler's state; that state decides visibility further down.
  handlers[u"sg.ui.ureappframework.synchronizeLink"]->SetEnabled(false);
  for (CForwardingActionDelegate* delegate : all) {
    appframework::CAction entry(u"entry");
    delegate->SetActiveEditor(&entry, &editor);
    delegate->Run(&entry);
    EXPECT_EQ(handlers[delegate->GetGlobalActionId()]->runs, 1);
  }
  // Synchronize shows where synchronizing the link does not.
  EXPECT_FALSE(synchronizeLink.IsVisible());
  EXPECT_TRUE(synchronize.IsVisible());
  // Enabling the handler swaps the visibility of both delegates with no new SetActiveEditor call,
  // so IsVisible has to read the handler's state when it is asked.
  handlers[u"sg.ui.ureappframework.synchronizeLink"]->SetEnabled(true);
  EXPECT_TRUE(synchronizeLink.IsVisible());
  EXPECT_FALSE(synchronize.IsVisible());
}

// Names the text references of the citation it is asked to format.
class CNamingLibrarian : public queryfakes::CScriptedLibrarian {
 public:
  // Every string lookup gets an empty answer; the caption tests depend on FormatCitation and on
  // the documents they enter themselves.
  CNamingLibrarian()
      : CScriptedLibrarian(
            [](const fenk::CFENKString&) { return queryfakes::SLibrarianAnswer{}; }) {}
  using CScriptedLibrarian::FormatCitation;
  // Writes "cited" and then document:start+length for each text reference, so start 10 and length
  // 30 in document 9 give "cited 9:10+30". A citation without references gives the bare word,
  // which tells it apart from a caption that was never formatted. The using declaration above
  // keeps the other overloads from being hidden by this one.
  std::u16string& FormatCitation(std::u16string& text,
                                 const ure::CPublicationCitationInfo& citation,
                                 ure::IPublicationCitationFormatter&, bool,
                                 ure::IPublicationCollectionObjectsProvider*) override {
    std::string named = "cited";
    for (const ure::CDocumentTextReference& reference : citation.GetTextReferences()) {
      named += " " + std::to_string(reference.GetDocument()) + ":" +
               std::to_string(reference.GetTextStart()) + "+" +
               std::to_string(reference.GetTextLength());
    }
    text.assign(named.begin(), named.end());
    return text;
  }
};

class CRangeLibrary : public content_fakes::CLanguageLibrary {
 public:
  ure::ILibrarian* GetLibrarian() override { return &librarian; }
  // Leaves the caller's pointer as it was, so captions have to come about without a publication.
  void GetPublication(sgutil::TMngPointer<ure::IPublication>&, uint32_t) override {}
  CNamingLibrarian librarian;
};

TEST(DocumentRangeCaption, ARangeGivenEndFirstNamesTheSameTextAsStartFirst) {
  CRangeLibrary library;
  // Id 7 leads to document 9. The two numbers differ so that the caption shows whether the id was
  // resolved or merely passed on.
  library.librarian.documents[7] = ure::CDocumentReference(9, 3);
  const std::u16string forward = FormatDocumentRangeCitation(library, 7, 10, 40, u"default");
  EXPECT_EQ(forward, u"cited 9:10+30");
  // Ends 40 and 10 are put in order first: start 10, length 40 - 10 = 30. Subtracting them as
  // given would yield a negative length.
  EXPECT_EQ(FormatDocumentRangeCitation(library, 7, 40, 10, u"default"), forward);
  // An empty range is still a citation, with its start and length 0.
  EXPECT_EQ(FormatDocumentRangeCitation(library, 7, 25, 25, u"default"), u"cited 9:25+0");
  EXPECT_EQ(FormatDocumentRangeCitation(library, 8, 40, 10, u"default"), u"cited")
      << "an unknown document";
  // This id returns the default text itself, unlike the unknown id 8, which still goes through the
  // formatter.
  EXPECT_EQ(FormatDocumentRangeCitation(library, 0xFFFFFFFF, 40, 10, u"default"), u"default");
}

TEST(DailyTextEditorInput, ADayIsNamedOnceAndIsNeverStored) {
  std::tm day{};
  day.tm_mday = 14;
  day.tm_mon = 11;
  day.tm_year = 126;
  day.tm_hour = 9;
  std::tm evening = day;
  // Hour and weekday differ while day, month and year agree, so equality has to rest on the
  // calendar day and not on the whole structure.
  evening.tm_hour = 21;
  evening.tm_wday = 3;
  CDailyTextEditorInput morning({}, day, 0, 0, 0);
  CDailyTextEditorInput later({}, evening, 0, 0, 0);
  EXPECT_TRUE(morning.Equals(&later));
  EXPECT_FALSE(morning.Exists());
  EXPECT_EQ(morning.GetPersistable(), nullptr);
  EXPECT_EQ(morning.GetToolTipText(), morning.GetName());
  EXPECT_EQ(morning.GetFirstValue(), 0);
  // The adapter comes back as an untyped pointer, so the address must be exactly that of the type
  // asked for. A base interface may lie at another address, which is why the next line checks only
  // that there is one.
  EXPECT_EQ(morning.GetAdapter(typeid(CDailyTextEditorInput)), static_cast<void*>(&morning));
  EXPECT_NE(morning.GetAdapter(typeid(appframework::IEditorInput)), nullptr);
  EXPECT_EQ(morning.GetAdapter(typeid(IResearchDocumentReferenceEditorInput)), nullptr);

  // Another day, other values or other research objects name other content.
  const ResearchObjectsPointer objects(new content_fakes::CObjects);
  std::tm tomorrow = day;
  tomorrow.tm_mday = 15;
  CDailyTextEditorInput otherDay({}, tomorrow, 0, 0, 0);
  CDailyTextEditorInput otherValue({}, day, 0, 0, 1);
  CDailyTextEditorInput otherObjects(objects, day, 0, 0, 0);
  EXPECT_FALSE(morning.Equals(&otherDay));
  EXPECT_FALSE(morning.Equals(&otherValue));
  EXPECT_FALSE(morning.Equals(&otherObjects));
  // Comparing the input with itself shows that the mismatch above comes from the differing
  // research objects, not from having any at all.
  EXPECT_TRUE(otherObjects.Equals(&otherObjects));

  // The tab shows the first picture of the small publication list; each
  // descriptor has a list of its own.
  const auto descriptor = morning.GetImageDescriptor();
  ASSERT_NE(descriptor, nullptr);
  const auto image =
      descriptor->CreateImage().DynamicCast<appframework::ext::win32::CMFCOwnedImageListImage>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetIndex(), 0);
  EXPECT_EQ(image->GetOwnImageList().GetImageCount(), 22);
  EXPECT_EQ(image->GetOwnImageList().GetImageSize().x, 16);
  const auto again = morning.GetImageDescriptor()
                         ->CreateImage()
                         .DynamicCast<appframework::ext::win32::CMFCOwnedImageListImage>();
  ASSERT_NE(again, nullptr);
  // The first image is still held here, so its list cannot have been freed and its address reused;
  // different addresses therefore mean two lists.
  EXPECT_NE(&again->GetOwnImageList(), &image->GetOwnImageList());
}

}  // namespace
}  // namespace researchactions_test
}  // namespace ureappframework
