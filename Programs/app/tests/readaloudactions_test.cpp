// The read-aloud commands: the two rate steps within -10 … 10 (a rate
// stored outside by other code is left as it is), and the proxy that shows
// a research read-aloud command only while read-aloud is activated.

#include "app/readaloud/readaloudactions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/tests/facadefixture.h"
#include "appframework/actions/workbenchaction.h"
#include "appframework/preferences/scopecontexts.h"
#include "infobarplugin/infobar.h"
#include "infobarplugin/infobarplugin.h"
#include "platform/media/waveout.h"
#include "sgutil/resources/applicationresources.h"

namespace readaloudactions_test {
namespace {

using apptest::FacadeTest;

// The wave-out setting, for the test's time: "null" is a device that
// plays nothing; unset, the machine's sound cards are the devices.
class CWaveOutSetting {
 public:
  explicit CWaveOutSetting(const char* value) {
    const char* old = std::getenv("SG_WAVE_OUT");
    if (old != nullptr) m_saved = old;
    if (value != nullptr) {
      setenv("SG_WAVE_OUT", value, 1);
    } else {
      unsetenv("SG_WAVE_OUT");
    }
  }
  ~CWaveOutSetting() {
    if (m_saved) {
      setenv("SG_WAVE_OUT", m_saved->c_str(), 1);
    } else {
      unsetenv("SG_WAVE_OUT");
    }
  }

 private:
  std::optional<std::string> m_saved;
};

class ReadAloudActionsTest : public FacadeTest {
 protected:
  // Stored as other code may store it: no range check, no event.
  void StoreRate(int32_t rate) { AccessibilityStore()->SetValue(u"SpeakingRate", rate); }
  int32_t StoredRate() { return AccessibilityStore()->GetInt(u"SpeakingRate"); }
  void SetReadAloudActivated(bool on) { ApplicationStore()->SetValue(u"ReadAloudActivated", on); }
};

TEST_F(ReadAloudActionsTest, RateStepsStayWithinTheRangeAndFollowTheirEnablement) {
  struct SRow {
    int32_t stored;
    bool faster;  // which action runs
    int32_t after;
    bool fasterEnabledAfter;
    bool slowerEnabledAfter;
  };
  const SRow rows[] = {
      {9, true, 10, false, true},    {10, true, 10, false, true},    {0, true, 1, true, true},
      {-9, false, -10, true, false}, {-10, false, -10, true, false}, {12, true, 12, false, true},
      {12, false, 11, false, true},  {-12, false, -12, true, false}, {-12, true, -11, true, false},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE("stored " + std::to_string(row.stored) + (row.faster ? " faster" : " slower"));
    StoreRate(row.stored);
    CReadFasterAction faster;
    CReadSlowerAction slower;
    EXPECT_EQ(faster.GetId(), u"ReadFaster");
    EXPECT_EQ(faster.GetActionDefinitionId(), u"ReadFaster");
    EXPECT_EQ(slower.GetId(), u"ReadSlower");
    (row.faster ? static_cast<appframework::IAction&>(faster) : slower).Run();
    EXPECT_EQ(StoredRate(), row.after);
    EXPECT_EQ(faster.IsEnabled(), row.fasterEnabledAfter);
    EXPECT_EQ(slower.IsEnabled(), row.slowerEnabledAfter);
  }
}

TEST_F(ReadAloudActionsTest, EveryAccessibilityEventAndOnlyItReevaluatesTheRateActions) {
  StoreRate(0);
  CReadFasterAction faster;
  CReadSlowerAction slower;
  ASSERT_TRUE(faster.IsEnabled());
  StoreRate(10);
  facade.FirePreferenceCategoryChanged(u"Text");
  EXPECT_TRUE(faster.IsEnabled());
  // Another accessibility setting changed: the rate is read again too.
  facade.SetAccessibilityEnabled(true);
  EXPECT_FALSE(faster.IsEnabled());
  EXPECT_TRUE(slower.IsEnabled());
}

// An inner command as the research factories make one.
class CInnerAction : public appframework::ext::CWorkbenchAction {
 public:
  CInnerAction() {
    SetId(u"ReadSelection");
    SetActionDefinitionId(u"ReadSelection.command");
    SetText(u"&Markierung lesen");
  }
  void Run() override { ++runs; }
  void Dispose() override { ++disposals; }
  int runs = 0;
  int disposals = 0;
};

TEST_F(ReadAloudActionsTest, TheProxyIsEnabledOnlyWhileReadAloudIsActivatedAndFollowsItsCommand) {
  auto* inner = new CInnerAction;
  const sgutil::TMngPointer<appframework::IAction> innerPointer(inner);
  inner->SetChecked(true);
  CReadAloudProxyAction proxy(innerPointer);
  EXPECT_EQ(proxy.GetId(), u"ReadSelection");
  EXPECT_EQ(proxy.GetActionDefinitionId(), u"ReadSelection.command");
  EXPECT_EQ(proxy.GetText(), u"&Markierung lesen");
  EXPECT_TRUE(proxy.IsChecked());
  // A fresh profile: read-aloud is off, whatever the command says.
  EXPECT_FALSE(proxy.IsEnabled());

  SetReadAloudActivated(true);
  EXPECT_TRUE(proxy.IsEnabled());
  inner->SetEnabled(false);
  EXPECT_FALSE(proxy.IsEnabled());
  inner->SetEnabled(true);
  EXPECT_TRUE(proxy.IsEnabled());
  SetReadAloudActivated(false);
  EXPECT_FALSE(proxy.IsEnabled());
  // Accessibility switched on asks for reading aloud as well.
  facade.SetAccessibilityEnabled(true);
  EXPECT_TRUE(proxy.IsEnabled());
  facade.SetAccessibilityEnabled(false);
  EXPECT_FALSE(proxy.IsEnabled());

  inner->SetChecked(false);
  EXPECT_FALSE(proxy.IsChecked());
  // Later texts and ids of the command are not taken over.
  inner->SetText(u"Anders");
  EXPECT_EQ(proxy.GetText(), u"&Markierung lesen");

  {
    const CWaveOutSetting device("null");
    proxy.Run();
  }
  EXPECT_EQ(inner->runs, 1);
  proxy.Dispose();
  proxy.Dispose();
  EXPECT_EQ(inner->disposals, 1);
  // Disposed: neither the command nor the preference reaches it.
  SetReadAloudActivated(true);
  inner->SetChecked(true);
  EXPECT_FALSE(proxy.IsEnabled());
  EXPECT_FALSE(proxy.IsChecked());
}

// Without a sound device a reading would not wait for any sound and run
// through the document: the info bar says so and nothing is read. Stopping
// and the rate work all the same.
TEST_F(ReadAloudActionsTest, WithoutASoundDeviceTheInfoBarSaysSoAndNothingIsRead) {
  const CWaveOutSetting machine(nullptr);
  if (platform::WaveOutDeviceCount() > 0) GTEST_SKIP() << "this machine has a sound card";
  infobarplugin::EnumerateInfoBarPlugin();
  SetInfoBarMessage(u"");
  struct SCase {
    const char16_t* command;
    bool runs;
  };
  for (const SCase& c : {SCase{u"ReadSelection", false}, SCase{u"ReadFromCursor", false},
                         SCase{u"StopReading", true}}) {
    SCOPED_TRACE(std::string(c.command, c.command + std::char_traits<char16_t>::length(c.command)));
    auto* inner = new CInnerAction;
    inner->SetId(c.command);
    const sgutil::TMngPointer<appframework::IAction> innerPointer(inner);
    CReadAloudProxyAction proxy(innerPointer);
    infobarplugin::CInfoBarPlugin::GetDefault()->SetMessage(u"");
    proxy.Run();
    EXPECT_EQ(inner->runs, c.runs ? 1 : 0);
    const std::u16string said = infobarplugin::CInfoBarPlugin::GetDefault()->GetMessage();
    EXPECT_EQ(said.empty(), c.runs);
    proxy.Dispose();
  }
}

// The info bar says it in the interface's language, wholly: German under a
// German desktop, English under an English one.
TEST_F(ReadAloudActionsTest, TheMissingSoundDeviceIsToldInTheInterfacesLanguage) {
  const CWaveOutSetting machine(nullptr);
  if (platform::WaveOutDeviceCount() > 0) GTEST_SKIP() << "this machine has a sound card";
  infobarplugin::EnumerateInfoBarPlugin();
  const uint16_t before = sgutil::GetResourceLanguage();
  struct SCase {
    uint16_t language;
    const char16_t* said;
  };
  for (const SCase& c : {SCase{0x0407, u"Kein Audiogerät: Es kann nichts vorgelesen werden."},
                         SCase{0x0409, u"No sound device: nothing can be read aloud."},
                         SCase{0x0809, u"No sound device: nothing can be read aloud."}}) {
    SCOPED_TRACE(c.language);
    sgutil::SetResourceLanguage(c.language);
    auto* inner = new CInnerAction;
    inner->SetId(u"ReadSelection");
    const sgutil::TMngPointer<appframework::IAction> innerPointer(inner);
    CReadAloudProxyAction proxy(innerPointer);
    infobarplugin::CInfoBarPlugin::GetDefault()->SetMessage(u"");
    proxy.Run();
    EXPECT_EQ(infobarplugin::CInfoBarPlugin::GetDefault()->GetMessage(), c.said);
    proxy.Dispose();
  }
  sgutil::SetResourceLanguage(before);
}

TEST_F(ReadAloudActionsTest, AProxyDestroyedWithoutDisposeHearsNothingLater) {
  auto* inner = new CInnerAction;
  const sgutil::TMngPointer<appframework::IAction> innerPointer(inner);
  {
    CReadAloudProxyAction proxy(innerPointer);
    CReadAloudProxyAction second(innerPointer);
    second.Dispose();
  }
  // Freed proxies still listening would be called here (ASan reports it).
  SetReadAloudActivated(true);
  SetReadAloudActivated(false);
  inner->SetEnabled(false);
  inner->SetChecked(true);
  EXPECT_EQ(inner->disposals, 1);
}

}  // namespace
}  // namespace readaloudactions_test
