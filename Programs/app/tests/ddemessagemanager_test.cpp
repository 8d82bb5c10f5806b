// The command language other programs hand over: the shell's forms for
// favorites files and the program's own commands, what each is answered,
// what it leaves parsed, and what it asks of the favorites code.

#include "app/startup/ddemessagemanager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/system/utf.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace {

// Replaces the steps that would touch favorites or a message loop with recordings, so a test sees
// which paths were asked for, in what order, and can choose whether each step succeeds.
class CRecordingManager : public CDDEMessageManager {
 public:
  // The base is constructed before closes is initialized, so the callback may capture this but
  // must not run during construction. It counts the requests to close the program.
  CRecordingManager() : CDDEMessageManager({}, [this] { ++closes; }) {}

  bool openResult = true;
  bool printResult = true;
  std::vector<std::u16string> opened;
  std::vector<std::u16string> printed;
  int closes = 0;

 protected:
  bool OpenFavoriteFile(const std::u16string& path) override {
    opened.push_back(path);
    return openResult;
  }
  bool PrintFavoriteFile(const std::u16string& path) override {
    printed.push_back(path);
    return printResult;
  }
  // Held until the test lets them run, or run at once.
  void RunLater(std::function<void()> job) override {
    // Held jobs wait in the order they were queued. Otherwise the job runs inside this call, so
    // its print and close are already recorded when OnDDECommand returns.
    if (holdJobs) {
      jobs.push_back(std::move(job));
    } else {
      job();
    }
  }

 public:
  bool holdJobs = false;
  std::vector<std::function<void()>> jobs;
};

// One text with its expected answer, parse and effects. The answer and the kind are separate
// because a text can be understood and still be answered false, as Connect is.
struct SCase {
  const char16_t* text;
  bool answer;
  CDDEMessageManager::ECommandKind kind;  // kNone: nothing parsed
  const char16_t* opened;                 // null: nothing opened
  const char16_t* printed;                // null: nothing printed
  // Pronounce and Lookup leave their text in this list, while Disconnect and SetOutputPath leave
  // theirs in the single argument below, which rows omit when it is expected to be empty.
  std::vector<std::u16string> arguments;
  const char16_t* argument = u"";
};

TEST(DDEMessageManager, CommandsAreParsedAnsweredAndCarriedOut) {
  using M = CDDEMessageManager;
  // The forms are case-sensitive, and printto needs its four quoted fields. For the program's own
  // commands a quoted argument may hold a comma, so "Hello, world" stays whole, but nothing may
  // follow its closing quote. An unquoted one ends at the comma: Lookup,abc,def keeps abc.
  const SCase cases[] = {
      {u"[open(\"/home/u/a.sgfav\")]", true, M::kOpen, u"/home/u/a.sgfav", nullptr, {}},
      // What follows the path's closing quote is not looked at.
      {u"[open(\"a b.sgfav\"whatever", true, M::kOpen, u"a b.sgfav", nullptr, {}},
      {u"[OPEN(\"x\")]", false, M::kNone, nullptr, nullptr, {}},
      {u"[open(x)]", false, M::kNone, nullptr, nullptr, {}},
      {u"[open(\"", false, M::kNone, nullptr, nullptr, {}},
      {u"[open(\"no closing quote)]", false, M::kNone, nullptr, nullptr, {}},
      {u"[print(\"f.sgfav\")]", true, M::kPrint, u"f.sgfav", u"f.sgfav", {}},
      {u"[printto(\"f.sgfav\",\"P\",\"D\",\"O\")]", true, M::kPrintTo, u"f.sgfav", u"f.sgfav", {}},
      {u"[printto(\"f.sgfav\")]", false, M::kNone, nullptr, nullptr, {}},
      {u"[printto(\"f.sgfav\",\"P\",\"D\")]", false, M::kNone, nullptr, nullptr, {}},
      {u"[printto(\"f.sgfav\",\"P\",\"D\",\"O", false, M::kNone, nullptr, nullptr, {}},
      {u"Pronounce,\"Hello, world\"", true, M::kPronounce, nullptr, nullptr, {u"Hello, world"}},
      {u"Pronounce", false, M::kNone, nullptr, nullptr, {}},
      {u"Pronounce,\"abc\"x", false, M::kNone, nullptr, nullptr, {}},
      {u"Pronounce,\"", false, M::kNone, nullptr, nullptr, {}},
      {u"Lookup,abc,def", true, M::kLookup, nullptr, nullptr, {u"abc"}},
      {u"Disconnect", false, M::kNone, nullptr, nullptr, {}},
      {u"Disconnect,x", true, M::kDisconnect, nullptr, nullptr, {}, u"x"},
      {u"SetOutputPath,\"/tmp/o\"", true, M::kSetOutputPath, nullptr, nullptr, {}, u"/tmp/o"},
      {u"Connect", false, M::kConnect, nullptr, nullptr, {}},
      {u"GetText,more", false, M::kGetText, nullptr, nullptr, {}},
      {u"connect", false, M::kNone, nullptr, nullptr, {}},
      {u"", false, M::kNone, nullptr, nullptr, {}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.text));
    // A fresh manager for each text, because a refused text leaves the previous parse in place and
    // kNone would not be seen after an accepted one.
    CRecordingManager manager;
    EXPECT_EQ(manager.OnDDECommand(c.text), c.answer);
    EXPECT_EQ(manager.GetCommandKind(), c.kind);
    EXPECT_EQ(manager.opened,
              c.opened ? std::vector<std::u16string>{c.opened} : std::vector<std::u16string>{});
    EXPECT_EQ(manager.printed,
              c.printed ? std::vector<std::u16string>{c.printed} : std::vector<std::u16string>{});
    // Relies on the order of the enumeration: kinds from kConnect on have their arguments
    // compared, and the favorites forms and kNone, which come before it, are skipped. A new kind
    // has to be placed with this in mind.
    if (c.kind >= M::kConnect) {
      EXPECT_EQ(manager.GetArguments(), c.arguments);
      EXPECT_EQ(manager.GetArgument(), c.argument);
    }
  }
}

TEST(DDEMessageManager, PrintToPrintsAsPrintDoesAndKeepsItsFields) {
  CRecordingManager manager;
  EXPECT_TRUE(manager.OnDDECommand(u"[printto(\"f.sgfav\",\"Printer A\",\"drv\",\"lp0\")]"));
  EXPECT_EQ(manager.GetPath(), u"f.sgfav");
  // The printer, driver and port are parsed and kept, but the print step is given the path alone,
  // so both forms record the same print.
  EXPECT_EQ(manager.GetPrinter(), u"Printer A");
  EXPECT_EQ(manager.GetDriver(), u"drv");
  EXPECT_EQ(manager.GetPort(), u"lp0");
  EXPECT_TRUE(manager.OnDDECommand(u"[print(\"f.sgfav\")]"));
  EXPECT_EQ(manager.printed, (std::vector<std::u16string>{u"f.sgfav", u"f.sgfav"}));
  // One close for each print. The jobs are not held here, so both have run by now.
  EXPECT_EQ(manager.closes, 2);
}

TEST(DDEMessageManager, TheAnswerIsWhetherTheFavoriteOpened) {
  CRecordingManager manager;
  // The result of the open step becomes the answer, and for the print forms it also decides
  // whether a print is queued at all.
  manager.openResult = false;
  EXPECT_FALSE(manager.OnDDECommand(u"[open(\"a.sgfav\")]"));
  // A favorite that does not open is neither printed nor reported as
  // printed, and the window that says why stays.
  EXPECT_FALSE(manager.OnDDECommand(u"[print(\"a.sgfav\")]"));
  EXPECT_FALSE(manager.OnDDECommand(u"[printto(\"a.sgfav\",\"P\",\"D\",\"O\")]"));
  EXPECT_TRUE(manager.printed.empty());
  EXPECT_EQ(manager.closes, 0);
}

// The sender waits for the answer a short while only: the print, whose
// dialog waits for the user, runs after the answer, and the close after
// the print.
TEST(DDEMessageManager, APrintRunsAfterTheAnswerAndTheCloseAfterThePrint) {
  CRecordingManager manager;
  manager.holdJobs = true;
  manager.printResult = false;  // cancelled: the program started to print still goes
  EXPECT_TRUE(manager.OnDDECommand(u"[print(\"a.sgfav\")]"));
  // Opening happens before the answer, since the answer depends on it; only the print is put off.
  EXPECT_EQ(manager.opened, std::vector<std::u16string>{u"a.sgfav"});
  EXPECT_TRUE(manager.printed.empty());
  EXPECT_EQ(manager.closes, 0);
  ASSERT_EQ(manager.jobs.size(), 1u);
  // The print and the close are one job: running it once produces both, and the close follows even
  // though the print reports false.
  manager.jobs.front()();
  EXPECT_EQ(manager.printed, std::vector<std::u16string>{u"a.sgfav"});
  EXPECT_EQ(manager.closes, 1);
  // A print asked for directly, without a command text, goes through the same queue.
  EXPECT_TRUE(manager.PrintFavorite(u"/home/u/b.sgfav"));
  // The first job has run but was not taken out of the list, so the new one is the second and is
  // reached with back().
  ASSERT_EQ(manager.jobs.size(), 2u);
  manager.jobs.back()();
  EXPECT_EQ(manager.printed, (std::vector<std::u16string>{u"a.sgfav", u"/home/u/b.sgfav"}));
}

TEST(DDEMessageManager, APrintQueuedWhenTheManagerGoesDoesNothing) {
  // Declared outside the block so that the job outlives the manager that queued it.
  std::vector<std::function<void()>> jobs;
  {
    CRecordingManager manager;
    manager.holdJobs = true;
    EXPECT_TRUE(manager.OnDDECommand(u"[print(\"a.sgfav\")]"));
    // Takes the job out before the manager's own list is destroyed along with it. Running it
    // afterwards must notice that the manager is gone and do nothing.
    jobs.swap(manager.jobs);
  }
  ASSERT_EQ(jobs.size(), 1u);
  jobs.front()();  // no use of the manager that went: the sanitizer would say
}

TEST(DDEMessageManager, ARefusedTextKeepsThePreviousParse) {
  CRecordingManager manager;
  ASSERT_TRUE(manager.OnDDECommand(u"Lookup,abc"));
  // A text that is not recognized changes nothing: the kind and the argument of the Lookup before
  // it can still be read.
  EXPECT_FALSE(manager.OnDDECommand(u"Nonsense,1"));
  EXPECT_EQ(manager.GetCommandKind(), CDDEMessageManager::kLookup);
  EXPECT_EQ(manager.GetArguments(), std::vector<std::u16string>{u"abc"});
  // A new own command starts its arguments afresh.
  ASSERT_TRUE(manager.OnDDECommand(u"Pronounce,x"));
  // The list is replaced, not extended; abc from the Lookup is gone.
  EXPECT_EQ(manager.GetArguments(), std::vector<std::u16string>{u"x"});
}

// A request asks for data where a command asks for an action. Connect gets its id this way, with
// or without an argument, although the same text sent as a command is answered false.
TEST(DDEMessageManager, ADataRequestForConnectIsAnsweredWithTheId) {
  const struct {
    const char16_t* item;
    bool answered;
  } cases[] = {{u"Connect", true},  {u"Connect,anything", true},
               {u"GetText", false}, {u"Pronounce,x", false},
               {u"", false},        {u"[open(\"a\")]", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.item));
    CRecordingManager manager;
    std::u16string answer;
    EXPECT_EQ(manager.OnDDERequest(c.item, answer), c.answered);
    // A request that is not answered leaves the answer empty.
    EXPECT_EQ(answer, c.answered ? u"#ID" : u"");
    // An open form sent as a request must not open anything.
    EXPECT_TRUE(manager.opened.empty());
  }
}

TEST(DDEMessageManager, OverlongTextsAreRefusedUnread) {
  CRecordingManager manager;
  // Well formed apart from its length: 7 units before the path and 3 after it make the text 10
  // units longer than the limit, so the refusal can come from the length check alone.
  std::u16string text =
      u"[open(\"" + std::u16string(CDDEMessageManager::kMaxCommandLength, u'a') + u"\")]";
  EXPECT_FALSE(manager.OnDDECommand(text));
  EXPECT_TRUE(manager.opened.empty());
  std::u16string answer;
  // Requests have the same limit. Connect with a short argument is answered, so here too the
  // length is what makes the difference.
  EXPECT_FALSE(manager.OnDDERequest(
      u"Connect," + std::u16string(CDDEMessageManager::kMaxCommandLength, u'x'), answer));
}

}  // namespace
