// The dialog that starts registered synchronizing programs, over a
// registry, desktop and synchronizer of the test's own: which rows it
// lists and ticks, what it starts and how, what it remembers, and how it
// waits for the started programs to listen.

#include "app/synchronization/startsyncsessiondlg.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/usersandbox.h"
#include "guiwindow/dialogdriving.h"
#include "guiwindow/testdisplay.h"
#include "platform/files/filesystem.h"
#include "platform/system/utf.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgappshare/sharedservices.h"
#include "sgctls/controls/control.h"
#include "sgutil/registry/profile.h"
#include "surfacecheck/surfacecheck.h"

namespace startsyncsessiondlg_test {
namespace {

namespace fs = std::filesystem;

// Each test hands this pair to SetApplicationProfile before it makes a dialog. The helpers below
// ask GetApplicationProfileKey() for the key instead of joining these strings, so they look where
// the application's profile points.
constexpr char16_t kProfileKey[] = u"Sorrelgate\\FENK\\Sorrelgate Library 2011";
constexpr char16_t kProfileName[] = u"E\\_Default\\SAMPLE";

// Arguments go to the program as they are written.
std::u16string U16(const std::string& text) { return platform::FromUtf8(text); }

// The dialog, made (not run) so that the test drives it as the user would.
class CDrivenDialog : public CStartSyncSessionDlg {
 public:
  CDrivenDialog() : CStartSyncSessionDlg(platform::kNoWindow) {}
  // Destroying the window here, while the object is still a whole CDrivenDialog, lets virtual
  // calls made during the destruction reach the overrides below and their function members. In the
  // base destructor they would not.
  ~CDrivenDialog() override { DestroyControl(); }
  // Calls the OK handler directly, with no click on the button, and returns when that handler
  // does, so the checks after it see the finished start and wait.
  void Start() { OnOK(); }
  // The qualified call bypasses the override below. A starter can therefore count or record a
  // start and still perform it. An unqualified call would come back to the starter and recurse
  // without end.
  bool StartForReal(const SApplication& application) {
    return CStartSyncSessionDlg::StartApplication(application);
  }
  bool IsStartEnabled() const {
    return platform::IsWindowEnabled(GetDlgItem(sgctls::controls::kIdOk));
  }

  std::function<uint32_t()> listeners;
  std::function<bool(const SApplication&)> starter;

 protected:
  uint32_t CountListeners() override {
    // An empty std::function throws when it is called, so it is tested first.
    return listeners ? listeners() : CStartSyncSessionDlg::CountListeners();
  }
  bool StartApplication(const SApplication& application) override {
    return starter ? starter(application) : CStartSyncSessionDlg::StartApplication(application);
  }
};

// Waits until the condition holds, at most a minute, however quiet the
// thread's queue is meanwhile (a started program may take long on a busy
// machine).
bool Await(const std::function<bool()>& done) {
  // The steady clock keeps the limit at a minute even if the machine's time of day is changed
  // meanwhile. The condition is tested before the deadline, so one that already holds succeeds at
  // once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // The 50 ms limit matters for conditions that change without a message, such as a file that
    // another process writes: with an empty queue the condition is still looked at about twenty
    // times a second.
    platform::MsgWaitForMultipleObjectsEx({}, 50, platform::kQsAllInput, 0);
    platform::Message message;
    while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
      platform::DispatchMessage(message);
    }
  }
  return true;
}

class StartSyncSessionDlgTest : public ::testing::Test {
 protected:
  // The sandbox is a member, so it is fully built before this body runs and the profile is set
  // with the sandbox already in place. googletest makes a new fixture object for each test, hence
  // a new sandbox too.
  StartSyncSessionDlgTest() { sgappshare::SetApplicationProfile(kProfileKey, kProfileName); }

  // The tests fill this by position, so the order of the fields matters. The two flags tell a
  // value that is absent from one that is present but empty: {…, u"", false, true} writes an empty
  // DisplayName, {…, u"", false, false} writes none.
  struct SRegistration {
    std::u16string path;
    std::u16string startIn;
    std::u16string parameters;
    std::u16string displayName;
    bool hasParameters = false;
    bool hasDisplayName = true;
  };

  // Writes the values that r provides and leaves others already under the same name alone.
  // Registering a name again thus replaces its path and, if given, its parameters, but does not
  // remove parameters stored earlier.
  static void Register(int compartment, const std::u16string& name, const SRegistration& r) {
    sgutil::CProfile key(
        compartment,
        sgutil::CProfile::CombineKeyPath(CStartSyncSessionDlg::kRegisteredAppsKey, name),
        sgutil::kRegistryRead | sgutil::kRegistryWrite | sgutil::kRegistryCreate);
    key.SetStringValue(u"Path", r.path);
    if (!r.startIn.empty()) key.SetStringValue(u"StartIn", r.startIn);
    if (r.hasParameters) key.SetStringValue(u"Parameters", r.parameters);
    if (r.hasDisplayName) key.SetStringValue(u"DisplayName", r.displayName);
  }
  // A registration of the probe under its display name.
  void RegisterProbe(const std::u16string& name, const std::u16string& parameters = u"") {
    // Empty parameters are not stored at all, instead of being stored as an empty string.
    Register(sgutil::kRegistryUser, name,
             {Probe(), u"", parameters, name, !parameters.empty(), true});
  }
  static std::u16string Probe() { return platform::FromNativePath(SG_SYNC_APP_PROBE); }

  static sgutil::CProfile Choices(int flags) {
    return sgutil::CProfile(sgutil::kRegistryUser,
                            sgutil::CProfile::CombineKeyPath(sgappshare::GetApplicationProfileKey(),
                                                             CStartSyncSessionDlg::kSection),
                            flags);
  }
  // Stores positions without the names that the dialog saves beside them, so the ticks can come
  // from the positions alone. Must run before the dialog is created to have an effect on its first
  // ticks.
  static void RememberPositions(const std::u16string& text) {
    Choices(sgutil::kRegistryRead | sgutil::kRegistryWrite | sgutil::kRegistryCreate)
        .SetStringValue(CStartSyncSessionDlg::kLastSyncApps, text);
  }
  static std::u16string Remembered(const char16_t* entry) {
    std::u16string text;
    // A section that does not exist reads as the empty string and is not opened, which lets a test
    // compare with u"" to show that nothing was remembered.
    if (sgutil::CProfile::KeyExists(
            sgutil::kRegistryUser,
            sgutil::CProfile::CombineKeyPath(sgappshare::GetApplicationProfileKey(),
                                             CStartSyncSessionDlg::kSection))) {
      Choices(sgutil::kRegistryRead).GetStringValue(entry, text);
    }
    return text;
  }

  // Clears the user's registrations and the dialog's section, by deleting each from its parent
  // key. Registrations in the machine compartment stay, so this is a full reset just for tests
  // that register for the user.
  static void ForgetRegistrationsAndChoices() {
    const int flags = sgutil::kRegistryRead | sgutil::kRegistryWrite | sgutil::kRegistryCreate;
    sgutil::CProfile(sgutil::kRegistryUser, u"Software\\Sorrelgate\\FENK\\System\\Synchronization",
                     flags)
        .Delete(u"Registered Apps");
    sgutil::CProfile(sgutil::kRegistryUser, sgappshare::GetApplicationProfileKey(), flags)
        .Delete(CStartSyncSessionDlg::kSection);
  }

  static std::vector<bool> Ticks(const CStartSyncSessionDlg& dialog) {
    std::vector<bool> ticks;
    for (int32_t row = 0; row < dialog.GetRowCount(); ++row)
      ticks.push_back(dialog.IsRowTicked(row));
    return ticks;
  }

  // The file a probe writes, once it is there (the probe may still be
  // starting on a busy machine).
  std::string AwaitProbeOutput(const fs::path& file) {
    // EXPECT, not ASSERT, because googletest's ASSERT macros return without a value and cannot be
    // used in a function that returns a string. After a timeout the failure is recorded and the
    // read is still tried.
    EXPECT_TRUE(Await([&] { return fs::exists(file); })) << file;
    // The folder's Get takes a name relative to its root, while the callers hold the full native
    // path.
    return sandbox.Folder().Get(fs::relative(file, sandbox.Folder().Root()).string());
  }
  // The name may hold a blank: Output("a b") ends in "out-a b" and has to be quoted when it is
  // passed on a command line.
  fs::path Output(const std::string& name) const { return sandbox.Folder().Native("out-" + name); }

  CUserSandbox sandbox;
};

TEST_F(StartSyncSessionDlgTest, InitialTicksFollowTheRememberedPositions) {
  struct SRow {
    const char* what;
    int applications;
    const char16_t* remembered;  // null: nothing stored
    std::vector<bool> ticks;
    bool startEnabled;
  };
  // Just a piece followed by a comma counts: "3,1" ticks row 3 and drops the 1. In " 1x,-1,+3,"
  // the pieces read as 1, -1 and 3, and -1 matches no row, so rows 1 and 3 are ticked. "7," ticks
  // nothing among four rows yet enables the button, whereas "2" holds no complete piece and leaves
  // it disabled. A single application is ticked whatever the text says.
  const SRow rows[] = {
      {"the last number has no comma after it", 4, u"3,1", {false, false, false, true}, true},
      {"a row that is gone still lets Starten go on", 4, u"7,", {false, false, false, false}, true},
      {"a piece that is no number reads as 0", 4, u"x,2,", {true, false, true, false}, true},
      {"signs, blanks and trailing letters", 4, u" 1x,-1,+3,", {false, true, false, true}, true},
      {"nothing remembered", 4, nullptr, {false, false, false, false}, false},
      {"no comma at all", 4, u"2", {false, false, false, false}, false},
      {"one application is ticked alone", 1, u"3,1", {true}, true},
      {"no application", 0, u"0,", {}, false},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.what);
    // The rows of the table share one sandbox, so what the previous pass registered and stored has
    // to go first. Otherwise a pass with one application would still list four.
    ForgetRegistrationsAndChoices();
    for (int i = 0; i < row.applications; ++i) RegisterProbe(u"App " + std::u16string(1, u'A' + i));
    // Null skips the write, which keeps "nothing stored" apart from a stored text.
    if (row.remembered != nullptr) RememberPositions(row.remembered);
    CDrivenDialog dialog;
    ASSERT_TRUE(dialog.Create(platform::kNoWindow));
    EXPECT_EQ(Ticks(dialog), row.ticks);
    EXPECT_EQ(dialog.IsStartEnabled(), row.startEnabled);
  }
}

TEST_F(StartSyncSessionDlgTest, TickingAndClearingRowsTurnsStartenOnAndOff) {
  RegisterProbe(u"App A");
  RegisterProbe(u"App B");
  CDrivenDialog dialog;
  ASSERT_TRUE(dialog.Create(platform::kNoWindow));
  ASSERT_FALSE(dialog.IsStartEnabled());
  dialog.SetRowTicked(1, true);
  EXPECT_TRUE(dialog.IsStartEnabled());
  dialog.SetRowTicked(1, false);
  EXPECT_FALSE(dialog.IsStartEnabled());
  // Space on the focused row, as the keyboard ticks it.
  const platform::WindowHandle list =
      testsupport::dialogtest::Child(dialog.GetHandle(), CStartSyncSessionDlg::kListId);
  ASSERT_NE(list, platform::kNoWindow);
  // Down puts the focus on row 0, as the ticks afterwards show, and Space then ticks it. The keys
  // go to the list itself, so the button has to follow a change that did not come through
  // SetRowTicked.
  platform::SendMessage(list, platform::kWmKeyDown, sgctls::controls::kVkDown, 0);
  platform::SendMessage(list, platform::kWmKeyDown, sgctls::controls::kVkSpace, 0);
  EXPECT_EQ(Ticks(dialog), (std::vector<bool>{true, false}));
  EXPECT_TRUE(dialog.IsStartEnabled());
}

TEST_F(StartSyncSessionDlgTest,
       UserRegistrationsComeFirstAndRowsAreNamedByTheirRegistrationOrDesktop) {
  const std::u16string missing = sandbox.Folder().Windows("no-such-program");
  // Shared name: the user's wins while its program exists, else the
  // machine's is listed.
  Register(sgutil::kRegistryUser, u"Shared", {Probe(), u"", u"", u"User's", false, true});
  Register(sgutil::kRegistryMachine, u"Shared", {Probe(), u"", u"", u"Machine's", false, true});
  Register(sgutil::kRegistryUser, u"Gone", {missing, u"", u"", u"User's gone", false, true});
  Register(sgutil::kRegistryMachine, u"Gone", {Probe(), u"", u"", u"Machine's kept", false, true});
  Register(sgutil::kRegistryUser, u"Missing", {missing, u"", u"", u"Missing", false, true});
  // No display name: the desktop's name of the program, else its file
  // name; an empty display name is still the row's text.
  Register(sgutil::kRegistryMachine, u"Unnamed", {Probe(), u"", u"", u"", false, false});
  Register(sgutil::kRegistryMachine, u"Empty", {Probe(), u"", u"", u"", false, true});
  {
    CDrivenDialog dialog;
    ASSERT_TRUE(dialog.Create(platform::kNoWindow));
    // The expected rows are Shared from the user, then Empty, Gone and Unnamed from the machine.
    // Within the machine's part they follow the key names, although Unnamed was registered first
    // and Empty last. Missing has no row, because its program exists in neither compartment.
    std::vector<std::u16string> texts;
    for (int32_t row = 0; row < dialog.GetRowCount(); ++row)
      texts.push_back(dialog.GetRowText(row));
    EXPECT_EQ(texts,
              (std::vector<std::u16string>{u"User's", u"", u"Machine's kept", u"syncappprobe"}));
    ASSERT_EQ(dialog.GetApplications().size(), 4u);
    // The row shows "User's", but the application keeps the name of its registration key, which is
    // what gets remembered.
    EXPECT_EQ(dialog.GetApplications()[0].keyName, u"Shared");
  }
  const fs::path probe = SG_SYNC_APP_PROBE;
  // The action group stands first and names the same program, so a reader that ignored group
  // headings would answer "Wrong". The quoted path followed by arguments in the main entry
  // requires the program to be picked out of the Exec line before it is compared.
  sandbox.Folder().Put("home/.local/share/applications/probe.desktop",
                       "[Desktop Action other]\nName=Wrong\nExec=" + probe.string() +
                           "\n\n[Desktop Entry]\nType=Application\nName=Probe Reader\nExec=\"" +
                           probe.string() + "\" --sync %f\n");
  // A new dialog is needed to see the desktop entry in the list. Row 3 is Unnamed, which showed
  // the file name before; the other rows have a display name of their own, be it empty.
  CDrivenDialog dialog;
  ASSERT_TRUE(dialog.Create(platform::kNoWindow));
  ASSERT_EQ(dialog.GetRowCount(), 4);
  EXPECT_EQ(dialog.GetRowText(3), u"Probe Reader");
}

TEST_F(StartSyncSessionDlgTest, StartenStartsTheTickedProgramsInTheirFoldersAndRemembersThem) {
  // Putting a file in it makes the folder exist, so that it can serve as the starting folder.
  sandbox.Folder().Put("work/.keep", "");
  const std::u16string work = sandbox.Folder().Windows("work");
  // Three arguments, of which the first and last contain a blank. They arrive whole only if the
  // quotes survive the way to the program and are then interpreted there.
  const std::string quoted = "\"" + Output("a b").string() + "\" second \"third arg\"";
  Register(sgutil::kRegistryUser, u"A", {Probe(), work, U16(quoted), u"A", true, true});
  // Without parameters the program gets no argument at all.
  Register(sgutil::kRegistryUser, u"B", {Probe(), u"", u"", u"B", false, true});
  // A command line past the platform's limit starts nothing.
  Register(sgutil::kRegistryUser, u"C",
           {Probe(), u"", U16(Output("c").string()) + u" " + std::u16string(40000, u'x'), u"C",
            true, true});
  Register(sgutil::kRegistryUser, u"D",
           {Probe(), u"", U16(Output("d").string()), u"D", true, true});
  std::vector<std::u16string> started;
  CDrivenDialog dialog;
  int calls = 0;
  // Counts attempts and records successes separately: three rows are tried, A, C and D, and two
  // start. That D starts shows that the failure of C does not end the round.
  dialog.starter = [&](const CStartSyncSessionDlg::SApplication& application) {
    ++calls;
    const bool ok = dialog.StartForReal(application);
    if (ok) started.push_back(application.keyName);
    return ok;
  };
  ASSERT_TRUE(dialog.Create(platform::kNoWindow));
  // Leaves out row 1, which is B, and ticks rows 0, 2 and 3.
  for (int32_t row = 0; row < 4; ++row) dialog.SetRowTicked(row, row != 1);
  // Once the started programs have written, they count as listening.
  dialog.listeners = [&] {
    // Adds two truth values, giving 0, 1 or 2. It reaches 2 when both A and D have written, which
    // matches the number of programs that started; C is not counted.
    return static_cast<uint32_t>(fs::exists(Output("a b")) + fs::exists(Output("d")));
  };
  dialog.Start();
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(started, (std::vector<std::u16string>{u"A", u"D"}));
  EXPECT_TRUE(dialog.IsEnded());
  EXPECT_EQ(dialog.GetResult(), sgctls::controls::kIdOk);

  const std::string a = AwaitProbeOutput(Output("a b"));
  // The probe's first line is its working folder, here the registered StartIn. The arguments after
  // the first, which names the output file, follow at the end, one to a line.
  EXPECT_EQ(a, sandbox.Folder().Native("work").string() + "\n0 1 2\nsecond\nthird arg\n");
  const std::string d = AwaitProbeOutput(Output("d"));
  // D has no StartIn, so the line with its folder is cut off before comparing. Should the text
  // hold no line break, npos + 1 wraps to 0 and the whole text is compared, so an empty file fails
  // the check without throwing.
  EXPECT_EQ(d.substr(d.find('\n') + 1), "0 1 2\n");
  EXPECT_FALSE(fs::exists(Output("c")));
  // Every ticked row is remembered, started or not.
  EXPECT_EQ(Remembered(CStartSyncSessionDlg::kLastSyncApps), u"0,2,3,");
  EXPECT_EQ(Remembered(CStartSyncSessionDlg::kLastSyncAppNames), u"A,C,D,");
}

TEST_F(StartSyncSessionDlgTest, CancelAndAFailedStartRememberNothing) {
  RegisterProbe(u"A");
  {
    CDrivenDialog dialog;
    ASSERT_TRUE(dialog.Create(platform::kNoWindow));
    platform::SendMessage(dialog.GetHandle(), platform::kWmCommand, sgctls::controls::kIdCancel, 0);
    EXPECT_EQ(dialog.GetResult(), sgctls::controls::kIdCancel);
  }
  {
    CDrivenDialog dialog;
    // Here no program starts at all, unlike the test above, where C failed but others started and
    // the choice was kept. The dialog still ends with OK, yet it stores nothing.
    dialog.starter = [](const CStartSyncSessionDlg::SApplication&) { return false; };
    dialog.listeners = [] { return 0u; };
    ASSERT_TRUE(dialog.Create(platform::kNoWindow));
    dialog.Start();
    EXPECT_EQ(dialog.GetResult(), sgctls::controls::kIdOk);
    EXPECT_FALSE(dialog.ListenersArrived());
  }
  EXPECT_EQ(Remembered(CStartSyncSessionDlg::kLastSyncApps), u"");
}

TEST_F(StartSyncSessionDlgTest, TheChoiceFollowsItsProgramsWhenARegistrationComesBeforeThem) {
  RegisterProbe(u"B");
  RegisterProbe(u"C");
  RegisterProbe(u"D");
  {
    CDrivenDialog dialog;
    uint32_t started = 0;
    // Counts the start and reports success in one expression. The listener count below returns the
    // same number, so the wait finds as many listeners as there were starts.
    dialog.starter = [&](const CStartSyncSessionDlg::SApplication&) { return ++started > 0; };
    dialog.listeners = [&] { return started; };
    ASSERT_TRUE(dialog.Create(platform::kNoWindow));
    dialog.SetRowTicked(0, true);
    dialog.SetRowTicked(2, true);
    dialog.Start();
    EXPECT_TRUE(dialog.ListenersArrived());
  }
  // Positions 0 and 2 stand for B and D at this point. Once A is registered the rows are A, B, C,
  // D, and the positions alone would tick A and C. The expected ticks on rows 1 and 3 show that
  // the remembered names decide when they are there.
  ASSERT_EQ(Remembered(CStartSyncSessionDlg::kLastSyncApps), u"0,2,");
  RegisterProbe(u"A");
  CDrivenDialog dialog;
  ASSERT_TRUE(dialog.Create(platform::kNoWindow));
  ASSERT_EQ(dialog.GetRowText(0), u"A");
  EXPECT_EQ(Ticks(dialog), (std::vector<bool>{false, true, false, true}));
}

// The iterator holds a descriptor on the directory while it counts, so the result includes that
// one. It does so in each count alike and cancels out when two counts are compared.
std::size_t OpenDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

TEST_F(StartSyncSessionDlgTest, StartsLeaveNoDescriptorsBehind) {
  // A sole application is ticked from the beginning, so the dialogs in this test can start it
  // without ticking anything.
  RegisterProbe(u"A", U16(Output("warm").string()));
  // The first start may open what the process keeps for good.
  {
    CDrivenDialog dialog;
    dialog.listeners = [&] { return static_cast<uint32_t>(fs::exists(Output("warm"))); };
    ASSERT_TRUE(dialog.Create(platform::kNoWindow));
    dialog.Start();
    AwaitProbeOutput(Output("warm"));
  }
  // Taken after the first dialog's scope has closed, so that nothing the dialog itself held is
  // part of the baseline.
  const std::size_t before = OpenDescriptors();
  // Twenty starts make a leak plain: one descriptor left by each would end twenty above the
  // baseline.
  for (int i = 0; i < 20; ++i) {
    // A new file for each pass keeps the listener count at 0 until this pass's program has
    // written; an old file would satisfy it at once. Registering under the same name replaces the
    // parameters and keeps the list at one row.
    const fs::path out = Output(std::to_string(i));
    RegisterProbe(u"A", U16(out.string()));
    CDrivenDialog dialog;
    dialog.listeners = [&] { return static_cast<uint32_t>(fs::exists(out)); };
    ASSERT_TRUE(dialog.Create(platform::kNoWindow));
    dialog.Start();
    const std::string written = AwaitProbeOutput(out);
    EXPECT_EQ(written.substr(written.find('\n') + 1), "0 1 2\n") << i;
  }
  // Other threads of the test program may hold a file open for a moment.
  EXPECT_TRUE(Await([&] { return OpenDescriptors() <= before; }))
      << OpenDescriptors() << " descriptors open, " << before << " before the starts";
}

// A window that records what reaches it.
class CRecordingWindow : public sgctls::controls::CControl {
 public:
  // Lies in the range from 0x8000 to 0xBFFF, which Win32 leaves to an application's own messages,
  // so it does not collide with a system message.
  static constexpr uint32_t kHello = 0x8123;
  std::atomic<int> hellos{0};
  int paints = 0;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == kHello) ++hellos;
    if (message == platform::kWmPaint) ++paints;
    // Counted messages still go to the base class, so a paint is carried out as usual and not just
    // recorded.
    return CControl::WindowProc(message, wParam, lParam);
  }
};

TEST_F(StartSyncSessionDlgTest, TheWaitServesProgramsThatSendBeforeTheyListenAndKeepsPainting) {
  CRecordingWindow owner;
  ASSERT_TRUE(
      owner.CreateControl(0, platform::kWsVisible, {0, 0, 200, 100}, platform::kNoWindow, 0));
  // Gets the window's first paint over with, so that it cannot be mistaken for one made during the
  // dialog's wait.
  testsupport::PumpUntil([&] { return owner.paints > 0; });
  RegisterProbe(u"A");
  std::atomic<bool> listening{false};
  std::thread program;
  CDrivenDialog dialog;
  // The started program greets our window first, and listens only once
  // it has been answered.
  dialog.starter = [&](const CStartSyncSessionDlg::SApplication&) {
    // SendMessage from another thread returns once the window's own thread has handled the
    // message. The flag can thus become true only if the dialog's wait serves sent messages. The
    // starter must return without waiting for this thread, or both would wait for each other.
    program = std::thread([&] {
      platform::SendMessage(owner.GetHandle(), CRecordingWindow::kHello, 0, 0);
      listening = true;
    });
    return true;
  };
  const int paintsBefore = owner.paints;
  dialog.listeners = [&] {
    // Something to paint while the dialog waits.
    if (!listening) platform::InvalidateRect(owner.GetHandle(), nullptr, true);
    return listening ? 1u : 0u;
  };
  ASSERT_TRUE(dialog.Create(platform::kNoWindow));
  dialog.Start();
  // Should the wait have left the program's message unserved, it is served
  // here, so that the test fails rather than waits for the program forever.
  Await([&] { return listening.load(); });
  // A std::thread that is still joinable when it is destroyed ends the process, so the join comes
  // before the expectations and the end of the test.
  program.join();
  EXPECT_TRUE(dialog.ListenersArrived())
      << "the wait ran out: the program's message was not served";
  EXPECT_EQ(owner.hellos, 1);
  EXPECT_GT(owner.paints, paintsBefore);
}

// A window that keeps itself invalid for its first paints, as a faulty
// window may for good.
class CUnpaintedWindow : public sgctls::controls::CControl {
 public:
  // The limit makes a wait that is caught in paints come to an end after all. The test then fails
  // on the paint count instead of hanging.
  static constexpr int kPaintsUntilValid = 100000;
  int paints = 0;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message != platform::kWmPaint) return CControl::WindowProc(message, wParam, lParam);
    // Until the limit is reached the paint is swallowed without validating anything and without
    // the base class, so the window stays invalid and another paint message is due at once.
    if (++paints >= kPaintsUntilValid) platform::ValidateRect(GetHandle(), nullptr);
    return 0;
  }
};

TEST_F(StartSyncSessionDlgTest, AWindowThatStaysInvalidDoesNotHoldTheWaitInItsPaints) {
  CUnpaintedWindow window;
  ASSERT_TRUE(
      window.CreateControl(0, platform::kWsVisible, {0, 0, 200, 100}, platform::kNoWindow, 0));
  platform::InvalidateRect(window.GetHandle(), nullptr, true);
  RegisterProbe(u"A");
  CDrivenDialog dialog;
  dialog.starter = [](const CStartSyncSessionDlg::SApplication&) { return true; };
  // The started program listens from the second look on.
  int looks = 0;
  // The value before the increment is compared: the calls see 0, 1 and 2, so the first two report
  // no listener and the third reports one. The wait has to come back and look again between paints
  // to get there.
  dialog.listeners = [&] { return looks++ < 2 ? 0u : 1u; };
  ASSERT_TRUE(dialog.Create(platform::kNoWindow));
  dialog.Start();
  EXPECT_TRUE(dialog.ListenersArrived());
  // Together the two bounds say that the wait did serve paints but left them before the window
  // turned valid by itself.
  EXPECT_GT(window.paints, 0);
  EXPECT_LT(window.paints, CUnpaintedWindow::kPaintsUntilValid);
  // Ends the invalid state, so that no further paint is due for this window when the test closes.
  platform::ValidateRect(window.GetHandle(), nullptr);
}

TEST(StartSyncSessionDlgDisplay, TheDialogOnTheDisplay) {
  // This test does without the fixture, so that the display is opened before a sandbox or window
  // exists. It has to set up the sandbox and the profile itself, in the same order as the fixture
  // does.
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  CUserSandbox sandbox;
  sgappshare::SetApplicationProfile(kProfileKey, kProfileName);
  for (const char16_t* name : {u"Quillan", u"Notizbuch", u"Bibelatlas"}) {
    sgutil::CProfile key(
        sgutil::kRegistryUser,
        sgutil::CProfile::CombineKeyPath(CStartSyncSessionDlg::kRegisteredAppsKey, name),
        sgutil::kRegistryRead | sgutil::kRegistryWrite | sgutil::kRegistryCreate);
    key.SetStringValue(u"Path", U16(SG_SYNC_APP_PROBE));
    key.SetStringValue(u"DisplayName", name);
  }
  sgutil::CProfile(sgutil::kRegistryUser,
                   sgutil::CProfile::CombineKeyPath(sgappshare::GetApplicationProfileKey(),
                                                    CStartSyncSessionDlg::kSection),
                   sgutil::kRegistryRead | sgutil::kRegistryWrite | sgutil::kRegistryCreate)
      .SetStringValue(CStartSyncSessionDlg::kLastSyncApps, u"1,");
  CDrivenDialog dialog;
  ASSERT_TRUE(dialog.Create(platform::kNoWindow));
  platform::ShowWindow(dialog.GetHandle(), platform::kSwShow);
  // Reads what the display shows once the window has been painted, so the dialog must have been
  // shown before this.
  const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(dialog.GetHandle());
  testsupport::SaveSurface("startsyncsessiondlg", shown);
  EXPECT_GT(shown.width, 400u);
  EXPECT_EQ(dialog.GetRowCount(), 3);
  EXPECT_TRUE(dialog.IsRowTicked(1));
}

}  // namespace
}  // namespace startsyncsessiondlg_test
