// How the workbench window follows a place another instance published:
// the editor it opens the place in, the report of a place this library
// lacks, and when the window comes to the front.

#include "app/synchronization/synchronizationfollowing.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/shell/applicationworkbenchwindowadvisor.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenksystem/sessionunit.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "printfixture/printfixture.h"
#include "synchronizationtargetinputfuzzing.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace synchronization_following_test {
namespace {

TEST(SynchronizationFollowing, TheFailureTextFillsItsFieldsInOnePass) {
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  // The event is built over a synchronizable that posts to no window, so the test needs no second
  // instance to stand in for the sender.
  const sgutil::TMngPointer<ureapputil::ISynchronizable> from(
      new ureappshare::CWin32MessagePostingSynchronizable(platform::kNoWindow));
  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event(
      new ureapputil::CSynchronizationEvent(from));
  event->SetValue6(1);
  event->SetLanguage(0);
  // The description holds both "%t" and a bare percent sign. Text that was scanned again after
  // being filled in, or read as a format itself, would come out changed; the expected text has it
  // unaltered, with the title behind it.
  event->SetDescription(fenk::UnicodeToFENK(u"%t 100%", 0xFFFF, 0));
  event->SetTitle(fenk::UnicodeToFENK(u"T", 0xFFFF, 0));
  EXPECT_EQ(CApplicationWorkbenchWindowAdvisor::SynchronizationFailureText(*event),
            u"Synchronisation fehlgeschlagen f\u00FCr: [English] %t 100% - T");
  // The language by its name; none for an event without one or of a
  // language this system does not know.
  for (const auto& [language, name] : std::vector<std::pair<int32_t, std::u16string>>{
           {0, u"English"}, {-1, u""}, {0xFFFF, u""}, {4000, u""}}) {
    SCOPED_TRACE(language);
    event->SetLanguage(language);
    // rfind with start position 0 can match only at the beginning, so this is a starts-with test,
    // and the description and title behind the bracket are left to the check above. An event whose
    // language has no name still gets its brackets: -1 gives "[] ".
    EXPECT_EQ(CApplicationWorkbenchWindowAdvisor::SynchronizationFailureText(*event).rfind(
                  u"Synchronisation fehlgeschlagen f\u00FCr: [" + name + u"] ", 0),
              0u);
  }
}

// Calls ShowFollowedPlace with each row's settings and reads the outcome from the system's
// foreground window. Two listeners still let the window come forward and three do not, so the
// limit lies between these rows.
TEST(SynchronizationFollowing, TheWindowComesForwardOnlyWhenTheUserWantsAndFewFollow) {
  const struct {
    const char* what;
    bool bringToFront;
    bool automatic;
    uint32_t listeners;
    bool front;
  } cases[] = {
      {"wanted, chosen by the user, one other window", true, false, 2, true},
      {"wanted, this window alone", true, false, 1, true},
      {"three windows follow: the user's stays on top", true, false, 3, false},
      {"sent on automatically", true, true, 2, false},
      {"not wanted", false, false, 2, false},
  };
  // "Static" is a window class the system predefines, so nothing has to be registered. The two
  // popups are 10 wide and start at x 0 and x 20, so they do not overlap.
  const platform::WindowHandle main = platform::CreateWindowEx(
      0, u"Static", u"Main", platform::kWsPopup, 0, 0, 10, 10, platform::kNoWindow, 0, 0, nullptr);
  const platform::WindowHandle other =
      platform::CreateWindowEx(0, u"Static", u"Other", platform::kWsPopup, 20, 0, 10, 10,
                               platform::kNoWindow, 0, 0, nullptr);
  // A failed creation has to stop the test here: the handles are what the foreground window is
  // compared with, and a null one would prove nothing.
  ASSERT_NE(main, platform::kNoWindow);
  ASSERT_NE(other, platform::kNoWindow);
  platform::ShowWindow(main, platform::kSwShow);
  platform::ShowWindow(other, platform::kSwShow);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts with the other window in front. Without this the second row would leave the
    // main window there, and the third, which expects the other one, would fail whatever
    // ShowFollowedPlace did.
    platform::SetForegroundWindow(other);
    CApplicationWorkbenchWindowAdvisor::ShowFollowedPlace(main, c.bringToFront, c.automatic,
                                                          c.listeners);
    EXPECT_EQ(platform::GetForegroundWindow(), c.front ? main : other);
  }
  platform::DestroyWindow(other);
  platform::DestroyWindow(main);
}

// A picture or page names its item: it opens in its viewer; any other
// event opens its place in the document editor.
TEST(SynchronizationFollowing, AnItemOpensInItsViewerAndOtherPlacesInTheDocumentEditor) {
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  const sgutil::TMngPointer<sync_target_fuzzing::CSyncObjects> objects(
      new sync_target_fuzzing::CSyncObjects);
  // The raw pointer is kept beside the one that objects holds, because the item list is filled
  // through the concrete type afterwards.
  auto* library = new sync_target_fuzzing::CMediaIdLibrary;
  objects->library.Reset(library);
  // The rows below name these entries by position: 0 is the sound, 1 the picture and 2 the page,
  // while 9 lies beyond the end.
  library->own->data->items = {{u"sound", 0, 0}, {u"picture", 1, 0}, {u"page", 3, 1}};
  const sgutil::TMngPointer<ureapputil::ISynchronizable> from(
      new ureappshare::CWin32MessagePostingSynchronizable(platform::kNoWindow));
  const struct {
    const char* what;
    int32_t item;
    const char16_t* editor;  // null: not held here
  } cases[] = {
      {"a picture", 1, kFollowedImageEditorId},
      {"an HTML page", 2, kFollowedHTMLEditorId},
      {"a sound is no place to show", 0, nullptr},
      {"an item the library lacks", 9, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ureapputil::CSynchronizationEvent event(from);
    event.SetItemId(c.item);
    event.SetTitle(fenk::CFENKString(u"Item"));
    // A verse beside the item does not make it a Bible place.
    event.SetValue6(43);
    event.SetChapter(3);
    event.SetVerse(16);
    const SFollowedPlace place = FindFollowedPlace(event, true, true, objects, u"document");
    // A place that cannot be shown is told by its missing input alone, so the editor id is not
    // looked at for these rows.
    if (c.editor == nullptr) {
      EXPECT_EQ(place.input.Get(), nullptr);
      continue;
    }
    EXPECT_EQ(place.editorId, c.editor);
    // The cast gives null for an input of another type, and the assertion then ends the test
    // before the pointer is used. The item number must arrive in the input unchanged.
    const auto* input = dynamic_cast<ureappframework::CMultimediaEditorInput*>(place.input.Get());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetItem(), c.item);
  }
  // Without items: the verse, in the document editor.
  ureapputil::CSynchronizationEvent verse(from);
  // These are the numbers the events in the loop carried too, now with neither item nor title set.
  // The loop's events went by their item in spite of them; here they decide the place.
  verse.SetValue6(43);
  verse.SetChapter(3);
  verse.SetVerse(16);
  // The last argument is the id of the document editor, and it comes back as the place's editor id
  // when no item viewer applies.
  const SFollowedPlace place = FindFollowedPlace(verse, true, true, objects, u"document");
  EXPECT_EQ(place.editorId, u"document");
  EXPECT_NE(dynamic_cast<ureappframework::CAnnotatedResearchDocumentReferenceEditorInput*>(
                place.input.Get()),
            nullptr);
}

}  // namespace
}  // namespace synchronization_following_test
