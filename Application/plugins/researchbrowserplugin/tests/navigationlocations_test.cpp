// The places of the viewer editors in the navigation history, and the
// history buttons of the document editor's tool bar that name the places
// they lead to.

#include "researchbrowserplugin/navigationlocations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appframework/tests/partfakes.h"
#include "appframework/widgets/locale.h"
#include "appframework/widgets/resourcebundle.h"
#include "appframework/workbench/navigationhistory.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"
#include "researchbrowserplugin/navigationhistoryawaretoolbar.h"
#include "sgctls/controls/control.h"

namespace researchbrowserplugin {
namespace {

using appframework::internal::CNavigationHistory;

class CInput : public appframework::IEditorInput {
 public:
  explicit CInput(std::u16string name) : m_name(std::move(name)) {}
  bool Equals(appframework::IEditorInput* other) override {
    auto* same = dynamic_cast<CInput*>(other);
    return same != nullptr && same->m_name == m_name;
  }
  bool Exists() override { return true; }
  std::u16string GetName() override { return m_name; }
  std::u16string GetToolTipText() override { return m_name; }
  void* GetAdapter(const std::type_info&) override { return nullptr; }

 private:
  std::u16string m_name;
};

// An editor whose places are those of the viewer kind given.
template <class Location>
class CViewerEditor : public appframework::partfakes::CFakeEditorPart,
                      public appframework::INavigationLocationProvider {
 public:
  explicit CViewerEditor(std::u16string name)
      : CFakeEditorPart(name), m_input(new CInput(std::move(name))) {}
  sgutil::TMngPointer<appframework::IEditorInput> GetEditorInput() override { return m_input; }
  sgutil::TMngPointer<appframework::INavigationLocation> CreateEmptyNavigationLocation() override {
    return sgutil::TMngPointer<appframework::INavigationLocation>(new Location(this, u""));
  }
  sgutil::TMngPointer<appframework::INavigationLocation> CreateNavigationLocation() override {
    return sgutil::TMngPointer<appframework::INavigationLocation>(
        new Location(this, MenuSafeText(GetPartName())));
  }

 private:
  sgutil::TMngPointer<appframework::IEditorInput> m_input;
};

// What a history asks of its page: nothing that these tests navigate.
class CQuietPage : public appframework::INavigationHistoryPage {
 public:
  sgutil::TMngPointer<appframework::IEditorPart> FindEditor(appframework::IEditorInput*) override {
    return {};
  }
  sgutil::TMngPointer<appframework::IEditorPart> LookupEditor(
      const appframework::IEditorPart*) override {
    return {};
  }
  sgutil::TMngPointer<appframework::IEditorPart> OpenEditorForHistory(
      const sgutil::TMngPointer<appframework::IEditorInput>&, const std::u16string&) override {
    return {};
  }
  void Activate(appframework::IWorkbenchPart*) override {}
  void DeferUpdates(bool) override {}
  bool ReusesEditors() override { return false; }
  void NavigationHistoryChanged() override {}
};

TEST(ViewerLocations, VideoAndMultimediaPlacesNeverMergeAndHTMLPagesOfOneInputDo) {
  CQuietPage page;
  CNavigationHistory history(&page);
  CViewerEditor<CVideoViewerNavigationLocation> video(u"Film");
  CViewerEditor<CMultimediaViewerNavigationLocation> list(u"Lieder");
  CViewerEditor<CHTMLBrowserNavigationLocation> html(u"Seite");
  // Every mark of a video or a list is an entry of its own; a page marked
  // again adds none.
  for (int i = 0; i < 2; ++i) {
    history.MarkLocation(&video);
    history.MarkLocation(&list);
  }
  EXPECT_EQ(history.GetSize(), 4);
  history.MarkLocation(&html);
  history.MarkLocation(&html);
  EXPECT_EQ(history.GetSize(), 5);

  const auto one = html.CreateNavigationLocation();
  const auto other =
      CViewerEditor<CHTMLBrowserNavigationLocation>(u"Andere").CreateNavigationLocation();
  EXPECT_FALSE(one->MergeInto(other.Get())) << "another page";
  EXPECT_FALSE(video.CreateNavigationLocation()->MergeInto(video.CreateNavigationLocation().Get()));

  // Nothing goes into the memento; the state comes and goes with the
  // history.
  auto* place = dynamic_cast<CViewerNavigationLocation*>(one.Get());
  ASSERT_NE(place, nullptr);
  place->ReleaseState();
  EXPECT_FALSE(place->IsStatePresent());
  EXPECT_EQ(place->GetInput().Get(), nullptr);
  place->RestoreState(nullptr);
  EXPECT_TRUE(place->IsStatePresent());
  one->Dispose();
  other->Dispose();
  history.DisposeLocations();
}

TEST(ViewerLocations, TextsForTheHistoryMenusDoubleEveryAmpersand) {
  const struct {
    std::u16string name;
    std::u16string text;
  } rows[] = {{u"A&B", u"A&&B"}, {u"&&", u"&&&&"}, {u"Film", u"Film"}, {u"", u""}, {u"&", u"&&"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name.begin(), row.name.end()));
    EXPECT_EQ(MenuSafeText(row.name), row.text);
    CViewerEditor<CMultimediaViewerNavigationLocation> editor(row.name);
    const auto location = editor.CreateNavigationLocation();
    EXPECT_EQ(location->GetText(), row.text);
    EXPECT_EQ(editor.CreateEmptyNavigationLocation()->GetText(), u"");
    location->Dispose();
  }
}

// The plug-in's bundle with the two history texts.
class CHistoryBundle : public appframework::ext::CResourceBundle {
 public:
  CHistoryBundle()
      : CResourceBundle(sgutil::TMngPointer<appframework::ext::CLocale>(
                            new appframework::ext::CLocale(1252, 0x0407)),
                        u"sg.ui.researchBrowserPlugin.resourceBundle") {}
  std::u16string LookupString(const std::u16string& key) override {
    if (key == u"GO_BACKWARD_TO") return u"Zur\u00FCck nach %1 (Alt+Pfeil links)";
    if (key == u"GO_FORWARD_TO") return u"Vorw\u00E4rts nach %1 (Alt+Pfeil rechts)";
    return {};
  }
};

// A window's history of video places and a tool bar over it.
struct SWindowHistory {
  explicit SWindowHistory(const std::vector<std::u16string>& places)
      : history(&page), bar([this] { return &history; }) {
    for (const std::u16string& name : places) {
      editors.push_back(std::make_unique<CViewerEditor<CVideoViewerNavigationLocation>>(name));
      history.MarkLocation(editors.back().get());
    }
    parent.CreateControl(0, platform::kWsPopup, {0, 0, 300, 40}, platform::kNoWindow, 0);
    EXPECT_TRUE(bar.Create(parent.GetHandle(), 0xE800));
  }
  ~SWindowHistory() { history.DisposeLocations(); }

  // The tip the bar gives for the request of a tool-tip window.
  std::u16string Wide(uint32_t command) {
    sgctls::NmTtDispInfoW request;
    request.hdr.idFrom = command;
    request.hdr.code = sgctls::kTtnNeedTextW;
    platform::SendMessage(bar.GetHandle(), platform::kWmNotify, command,
                          reinterpret_cast<platform::LParam>(&request));
    return request.text != nullptr ? std::u16string(request.text) : u"<none>";
  }
  std::string Narrow(uint32_t command) {
    sgctls::NmTtDispInfoA request;
    request.hdr.idFrom = command;
    request.hdr.code = sgctls::kTtnNeedTextA;
    platform::SendMessage(bar.GetHandle(), platform::kWmNotify, command,
                          reinterpret_cast<platform::LParam>(&request));
    return request.text != nullptr ? std::string(request.text) : "<none>";
  }

  CQuietPage page;
  CNavigationHistory history;
  std::vector<std::unique_ptr<CViewerEditor<CVideoViewerNavigationLocation>>> editors;
  sgctls::controls::CControl parent;
  CNavigationHistoryAwareToolBar bar;
};

constexpr uint32_t kBack = CNavigationHistoryAwareToolBar::kBackCommand;
constexpr uint32_t kForward = CNavigationHistoryAwareToolBar::kForwardCommand;

TEST(NavigationHistoryAwareToolBar, TheHistoryButtonsNameTheirNeighboursOrShowTheirOwnTips) {
  appframework::ext::CResourceBundle::RegisterBundle(
      sgutil::TMngPointer<appframework::ext::CResourceBundle>(new CHistoryBundle()));
  SWindowHistory window({u"Genesis", u"Exodus", u"Levitikus"});
  struct SRow {
    int32_t current;
    uint32_t command;
    std::u16string tip;
  };
  const SRow rows[] = {
      {2, kForward, u"Vorw\u00E4rts (Alt+Pfeil rechts)"},  // the last entry: the button's own tip
      {2, kBack, u"Zur\u00FCck nach Exodus (Alt+Pfeil links)"},
      {1, kForward, u"Vorw\u00E4rts nach Levitikus (Alt+Pfeil rechts)"},
      {0, kBack, u"Zur\u00FCck (Alt+Pfeil links)"},  // the first entry
      {0, 33002, u""},                               // a button without a text of its own
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(testing::Message() << row.current << " " << row.command);
    window.history.EditorActivated(window.editors[static_cast<size_t>(row.current)].get());
    ASSERT_EQ(window.history.GetActiveIndex(), row.current);
    EXPECT_EQ(window.Wide(row.command), row.tip);
    EXPECT_EQ(window.bar.GetToolTipText(row.command), row.tip);
  }
  // The narrow request gets the same text in the ANSI code page (whose
  // form of the umlaut is the code page's).
  window.history.EditorActivated(window.editors[1].get());
  const std::string narrow = window.Narrow(kBack);
  EXPECT_EQ(narrow.substr(0, 3), "Zur");
  EXPECT_TRUE(narrow.ends_with("ck nach Genesis (Alt+Pfeil links)")) << narrow;

  // A place named longer than a tip holds is cut to 79 units.
  SWindowHistory longer({std::u16string(100, u'x'), u"Numeri"});
  const std::u16string tip = longer.Wide(kBack);
  EXPECT_EQ(tip.size(), 79u);
  EXPECT_EQ(tip.substr(0, 24), u"Zur\u00FCck nach xxxxxxxxxxxx");
}

TEST(NavigationHistoryAwareToolBar, EachBarNamesThePlacesOfItsOwnWindow) {
  appframework::ext::CResourceBundle::RegisterBundle(
      sgutil::TMngPointer<appframework::ext::CResourceBundle>(new CHistoryBundle()));
  // The second window was used last; the pointer rests on the first's bar.
  SWindowHistory first({u"Psalmen", u"Sprüche"});
  SWindowHistory second({u"Matthäus", u"Markus", u"Lukas"});
  EXPECT_EQ(first.Wide(kBack), u"Zur\u00FCck nach Psalmen (Alt+Pfeil links)");
  EXPECT_EQ(second.Wide(kBack), u"Zur\u00FCck nach Markus (Alt+Pfeil links)");

  // A bar whose editor lies on no page shows the buttons' own tips.
  CNavigationHistoryAwareToolBar alone([] { return static_cast<CNavigationHistory*>(nullptr); });
  EXPECT_EQ(alone.GetToolTipText(kBack), u"Zur\u00FCck (Alt+Pfeil links)");
  EXPECT_EQ(alone.GetToolTipText(kForward), u"Vorw\u00E4rts (Alt+Pfeil rechts)");
}

}  // namespace
}  // namespace researchbrowserplugin
