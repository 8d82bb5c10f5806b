/*
 * Exercises the clipboard from inside the process and across an X display. The first tests use the
 * open, empty, set and close calls directly, with a window that supplies one format late. Those on
 * the display fill the clipboard, then read it back either through the xclip program or through a
 * second X connection that plays the requestor. The process itself answers such requests while its
 * messages are pumped, so waiting for a paste without pumping would stall. The clipboard outlives
 * a single test, which is why the display tests empty it again at their end.
 */
#include "platform/windows/clipboard.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "guiwindow/testdisplay.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/windows/window.h"

namespace platform {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// An owner window that renders its late format 0xC123 as "late" and counts
// the requests and the notices that it lost the clipboard.
struct SOwner {
  // The counters are static because the window procedure has no instance to count on. They run on
  // across owners, so the test compares them with a value read just before the step it checks.
  static inline int renders = 0;
  static inline int destroyed = 0;

  // A render request names the wanted format in wParam, and the owner stores the data without
  // opening the clipboard, since the reader that caused the request already has it open. The loss
  // notice is counted and then still goes on to the default procedure.
  static LResult Procedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    if (message == kWmRenderFormat) {
      ++renders;
      EXPECT_TRUE(SetClipboardData(static_cast<uint32_t>(wParam), Bytes("late")));
      return 0;
    }
    if (message == kWmDestroyClipboard) ++destroyed;
    return DefWindowProc(window, message, wParam, lParam);
  }
  SOwner() {
    // The static local registers the class once for the whole process, however many owners are
    // made; a second registration of the same name would fail.
    static const uint16_t atom = [] {
      WindowClass windowClass;
      windowClass.procedure = &Procedure;
      windowClass.className = u"SgClipboardOwner";
      return RegisterClass(windowClass);
    }();
    EXPECT_NE(atom, 0);
    handle = CreateWindowEx(0, u"SgClipboardOwner", u"", 0, 0, 0, 0, 0, kNoWindow, 0, 0, nullptr);
  }
  ~SOwner() { DestroyWindow(handle); }
  WindowHandle handle;
};

TEST(Clipboard, OwnerRendersLateDataOnceAndLosesItToTheNextOwner) {
  SOwner owner;
  ASSERT_TRUE(OpenClipboard(owner.handle));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_TRUE(SetClipboardData(kCfText, Bytes("abc")));
  // Passing no data promises the format: it is listed at once, but its bytes are requested from
  // the owner only when somebody reads them.
  ASSERT_TRUE(SetClipboardData(0xC123, std::nullopt));
  ASSERT_TRUE(SetClipboardData(kCfLocale, Bytes("\x09\x04\0\0")));
  EXPECT_FALSE(SetClipboardData(0, Bytes("x")));
  EXPECT_EQ(GetLastError(), kErrorInvalidParameter);
  ASSERT_TRUE(CloseClipboard());

  // Enumeration follows the order in which the formats were set. It starts from 0, each call
  // passes the previous format, and 0 comes back after the last: kCfText, 0xC123, kCfLocale, 0.
  EXPECT_EQ(CountClipboardFormats(), 3);
  EXPECT_EQ(EnumClipboardFormats(0), kCfText);
  EXPECT_EQ(EnumClipboardFormats(kCfText), 0xC123u);
  EXPECT_EQ(EnumClipboardFormats(kCfLocale), 0u);
  EXPECT_TRUE(IsClipboardFormatAvailable(0xC123));
  EXPECT_FALSE(GetClipboardData(kCfText)) << "not open";
  EXPECT_EQ(GetLastError(), kErrorClipboardNotOpen);

  // Opening without a window makes this a reader that is not the owner; the render request must
  // still reach the owner's window.
  ASSERT_TRUE(OpenClipboard(kNoWindow));
  EXPECT_EQ(GetClipboardData(kCfText), Bytes("abc"));
  const int rendersBefore = SOwner::renders;
  // The first read makes the owner render, the second is served from the bytes stored then, so the
  // counter rises by one for two reads.
  EXPECT_EQ(GetClipboardData(0xC123), Bytes("late"));
  EXPECT_EQ(GetClipboardData(0xC123), Bytes("late"));
  EXPECT_EQ(SOwner::renders, rendersBefore + 1);
  // Eight-bit text was set, but reading does not derive the Unicode format from it.
  EXPECT_FALSE(GetClipboardData(kCfUnicodeText));
  const int destroyedBefore = SOwner::destroyed;
  // Emptying tells the former owner that it lost the clipboard, and drops the formats it had set.
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(SOwner::destroyed, destroyedBefore + 1);
  EXPECT_EQ(CountClipboardFormats(), 0);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
}

TEST(Clipboard, OneThreadHoldsItOpenAtATime) {
  ASSERT_TRUE(OpenClipboard(kNoWindow));
  // Starts as true so that the check below fails unless the thread really stored a refusal.
  bool openedElsewhere = true;
  uint32_t error = 0;
  std::thread other([&] {
    openedElsewhere = OpenClipboard(kNoWindow);
    // Read on the thread that made the failing call, because the last error belongs to a thread.
    error = GetLastError();
  });
  other.join();
  EXPECT_FALSE(openedElsewhere);
  EXPECT_EQ(error, kErrorAccessDenied);
  ASSERT_TRUE(CloseClipboard());
  std::thread after([&] {
    openedElsewhere = OpenClipboard(kNoWindow);
    // The thread that opened it has to close it, or the clipboard would stay held for the tests
    // that follow.
    CloseClipboard();
  });
  after.join();
  EXPECT_TRUE(openedElsewhere);
}

TEST(Clipboard, NamedFormatsShareTheRegisteredNumbers) {
  const uint32_t rtf = RegisterClipboardFormat(u"Rich Text Format");
  // Registered formats start at 0xC000, and names that differ only in case share one number.
  EXPECT_GE(rtf, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat(u"RICH TEXT FORMAT"), rtf);
  EXPECT_NE(RegisterClipboardFormat(u"FenkCodeFormat"), rtf);
}

// What another program pastes from the display's CLIPBOARD selection as
// the target; the thread's messages (and the server's events) are pumped
// meanwhile, so that this process can answer.
std::string PasteElsewhere(const std::string& display, const std::string& target) {
  // The flag is atomic because the paster sets it while this thread polls it. The plain string
  // needs no such care, as it is read only after the join.
  std::atomic<bool> done = false;
  std::string pasted;
  std::thread paster([&] {
    // The quotes keep the shell from splitting a target such as text/plain;charset=utf-8 at its
    // semicolon. The timeout ends a paste that gets no answer, and a refused or failed paste gives
    // an empty string.
    const std::string command = "DISPLAY='" + display +
                                "' timeout 60 xclip -o -selection clipboard -t '" + target +
                                "' 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[256];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        // Appending by length keeps 0 bytes in the data, which a C string append would cut at.
        pasted.append(buffer, n);
      }
      pclose(pipe);
    }
    done = true;
  });
  // Must come before the join: xclip waits for this process to answer, and the answer is produced
  // while pumping.
  testsupport::PumpUntil([&] { return done.load(); });
  paster.join();
  return pasted;
}

TEST(Clipboard, OtherProgramsOnTheDisplayPasteTheTextAndTheRtf) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  if (std::system("xclip -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "xclip is missing";
  ASSERT_TRUE(display.Open());
  const std::u16string text = u"ab\r\n\u00E9\u05D0\r\n";
  // One unit more than the text, left zero, is the terminator: 8 units of text give (8 + 1) * 2 =
  // 18 bytes.
  std::vector<uint8_t> units((text.size() + 1) * 2, 0);
  std::memcpy(units.data(), text.data(), text.size() * 2);
  const uint32_t rtf = RegisterClipboardFormat(u"Rich Text Format");
  ASSERT_TRUE(OpenClipboard(kNoWindow));
  EmptyClipboard();
  SetClipboardData(kCfUnicodeText, units);
  // The explicit length 10 takes in the terminating 0 after the 9 visible characters. The paste
  // below expects the 9 alone, so the terminator must not be sent.
  SetClipboardData(rtf, Bytes(std::string("{\\rtf1 x}\0", 10)));
  CloseClipboard();

  const std::string targets = PasteElsewhere(display.GetName(), "TARGETS");
  for (const char* target : {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "text/rtf"}) {
    EXPECT_NE(targets.find(target), std::string::npos) << targets;
  }
  // Line ends stay CR LF, U+00E9 and U+05D0 become two UTF-8 bytes each, and the terminator is
  // left out.
  EXPECT_EQ(PasteElsewhere(display.GetName(), "text/plain"), "ab\r\n\xC3\xA9\xD7\x90\r\n");
  EXPECT_EQ(PasteElsewhere(display.GetName(), "text/rtf"), "{\\rtf1 x}");
  // A target the clipboard does not hold is refused.
  EXPECT_EQ(PasteElsewhere(display.GetName(), "image/png"), "");

  ASSERT_TRUE(OpenClipboard(kNoWindow));
  EmptyClipboard();
  CloseClipboard();
}

TEST(Clipboard, RegisteredFormatsKeepTheNameTheyWereFirstRegisteredUnder) {
  const uint32_t format = RegisterClipboardFormat(u"SgClipboardTestNamedFormat");
  ASSERT_NE(format, 0u);
  EXPECT_EQ(RegisterClipboardFormat(u"SGCLIPBOARDTESTNAMEDFORMAT"), format);
  std::u16string name;
  ASSERT_TRUE(GetClipboardFormatName(format, name));
  EXPECT_EQ(name, u"SgClipboardTestNamedFormat");
  // Only registered formats have a name to give: a predefined one and an unregistered number both
  // fail.
  EXPECT_FALSE(GetClipboardFormatName(kCfUnicodeText, name));
  EXPECT_FALSE(GetClipboardFormatName(0xFFFF, name));
}

TEST(Clipboard, OtherProgramsPasteTheProgramsOwnFormatByItsNameAndLargeDataInPieces) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  if (std::system("xclip -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "xclip is missing";
  ASSERT_TRUE(display.Open());
  // FENK codes hold 0 bytes: the block goes out as it stands.
  const uint32_t fenk = RegisterClipboardFormat(u"FenkCodeFormat");
  // Three of the six bytes are trailing zeros and must all come back, unlike the terminator of the
  // text and RTF formats.
  const std::vector<uint8_t> codes{0x61, 0xFB, 0x41, 0x00, 0x00, 0x00};
  // Two MiB of text and more: far beyond one piece.
  std::u16string text;
  // The letter changes from line to line so that swapped pieces show up. All characters are ASCII,
  // so the UTF-8 paste has as many bytes as the text has units, which the size check relies on.
  for (int line = 0; text.size() < (size_t{2} << 20) + 10; ++line) {
    text += u"line " + std::u16string(1, static_cast<char16_t>(u'A' + line % 26)) +
            u" of a long copy\n";
  }
  std::vector<uint8_t> units((text.size() + 1) * 2, 0);
  std::memcpy(units.data(), text.data(), text.size() * 2);
  ASSERT_TRUE(OpenClipboard(kNoWindow));
  EmptyClipboard();
  SetClipboardData(kCfUnicodeText, units);
  SetClipboardData(fenk, codes);
  CloseClipboard();

  const std::string targets = PasteElsewhere(display.GetName(), "TARGETS");
  EXPECT_NE(targets.find("FenkCodeFormat"), std::string::npos) << targets;
  EXPECT_NE(targets.find("UTF8_STRING"), std::string::npos) << targets;
  EXPECT_EQ(PasteElsewhere(display.GetName(), "FenkCodeFormat"),
            std::string(codes.begin(), codes.end()));
  const std::string pasted = PasteElsewhere(display.GetName(), "UTF8_STRING");
  EXPECT_EQ(pasted.size(), text.size());
  // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of text.
  EXPECT_TRUE(pasted == std::string(text.begin(), text.end()))
      << "the long text arrives whole and in order";

  ASSERT_TRUE(OpenClipboard(kNoWindow));
  EmptyClipboard();
  CloseClipboard();
}

// A copy that holds 8-bit text alone (a link copied as plain text) is
// offered to other programs by the text targets, as its Unicode text.
TEST(Clipboard, OtherProgramsPasteEightBitTextAlone) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  if (std::system("xclip -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "xclip is missing";
  ASSERT_TRUE(display.Open());
  const std::string link = "sgmm:?collection=S%C3%A4mple&mmindex=1";
  std::vector<uint8_t> bytes(link.begin(), link.end());
  // The stored text is zero-terminated; the pastes below must return the link without that byte.
  bytes.push_back(0);
  ASSERT_TRUE(OpenClipboard(kNoWindow));
  EmptyClipboard();
  SetClipboardData(kCfText, bytes);
  CloseClipboard();

  const std::string targets = PasteElsewhere(display.GetName(), "TARGETS");
  EXPECT_NE(targets.find("UTF8_STRING"), std::string::npos) << targets;
  EXPECT_EQ(PasteElsewhere(display.GetName(), "UTF8_STRING"), link);
  EXPECT_EQ(PasteElsewhere(display.GetName(), "text/plain"), link);

  ASSERT_TRUE(OpenClipboard(kNoWindow));
  EmptyClipboard();
  CloseClipboard();
}

// What another program sees of a window: its property's type and bytes,
// the events all programs watch on it, and a top-level window by name.
struct SOtherView {
  // Borrowed: the view neither opens nor closes the connection, which must outlive it.
  xcb_connection_t* connection;

  xcb_atom_t Atom(const std::string& name) const {
    // The 0 for only_if_exists makes the server create an atom that does not exist yet, so names
    // never used before work too.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()),
        nullptr);
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (reply != nullptr) atom = reply->atom;
    std::free(reply);
    return atom;
  }
  // The property's type (none while it is missing) and its bytes.
  xcb_atom_t Property(xcb_window_t window, xcb_atom_t property,
                      std::string* bytes = nullptr) const {
    // The first 0 reads without deleting, which matters because deleting is the signal to send the
    // next piece. The length counts 4-byte units, so 1 << 20 allows 4 MiB in one read.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
        nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t type = reply->type;
    if (bytes != nullptr) {
      const auto* value = static_cast<const char*>(xcb_get_property_value(reply));
      // The value points into the reply, so it is copied before the reply is freed.
      bytes->assign(value, static_cast<size_t>(xcb_get_property_value_length(reply)));
    }
    std::free(reply);
    return type;
  }
  xcb_window_t Owner(xcb_atom_t selection) const {
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr);
    const xcb_window_t owner = reply != nullptr ? reply->owner : 0;
    std::free(reply);
    return owner;
  }
  uint32_t Events(xcb_window_t window) const {
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr);
    // This is the union of what all clients select on the window, so the program's own selection
    // is visible from this second connection.
    const uint32_t events = reply != nullptr ? reply->all_event_masks : 0;
    std::free(reply);
    return events;
  }
  // A window by its title, among the root's children and (where a window
  // manager frames them) their children.
  xcb_window_t TopLevel(const std::string& name) const {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // Depth 3 looks at three levels below the root; the recursion stops when the depth is down to
    // 1.
    return Named(screen->root, name, 3);
  }
  xcb_window_t Named(xcb_window_t parent, const std::string& name, int depth) const {
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr);
    xcb_window_t found = 0;
    if (tree == nullptr) return found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    // The search goes depth first and ends at the first match. The tree reply stays allocated
    // until the loop is over because the child list lies inside it.
    for (int child = 0; child < xcb_query_tree_children_length(tree) && found == 0; ++child) {
      std::string title;
      if (Property(children[child], XCB_ATOM_WM_NAME, &title) == XCB_ATOM_STRING && title == name) {
        found = children[child];
      } else if (depth > 1) {
        found = Named(children[child], name, depth - 1);
      }
    }
    std::free(tree);
    return found;
  }
};

// A requestor may name any window, one of this program's own among them:
// a transfer in pieces watches its property changes on top of the events
// the program already takes there, also while a second transfer to the
// same window runs on, and leaves them as they were when it ends.
TEST(Clipboard, LargeDataSentToOneOfThisProgramsWindowsLeavesItsEventsAlone) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  // The process id keeps runs sharing a display from finding each other's window.
  const std::string title = "SgClipboardRequestor" + std::to_string(getpid());
  const WindowHandle top =
      CreateWindowEx(0, u"Static", std::u16string(title.begin(), title.end()),
                     kWsPopup | kWsVisible, 0, 0, 60, 60, kNoWindow, 0, 0, nullptr);
  ASSERT_NE(top, kNoWindow);
  // Whatever ends the test, the window goes and the clipboard is left
  // empty for the tests after it.
  struct SCleanUp {
    // Declared after the display and before the connection, so on leaving the test the connection
    // closes first, then the window goes while the display is still there.
    WindowHandle top;
    ~SCleanUp() {
      DestroyWindow(top);
      if (OpenClipboard(kNoWindow)) {
        EmptyClipboard();
        CloseClipboard();
      }
    }
  } cleanUp{top};
  // A second connection counts as another client to the X server, although it lives in the same
  // process.
  const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection(
      xcb_connect(display.GetName().c_str(), nullptr), &xcb_disconnect);
  ASSERT_EQ(xcb_connection_has_error(connection.get()), 0);
  const SOtherView other{connection.get()};
  xcb_window_t window = 0;
  ASSERT_TRUE(testsupport::PumpUntil([&] { return (window = other.TopLevel(title)) != 0; }));
  const uint32_t before = other.Events(window);
  // Key presses prove that the program already selects events here; without them the later
  // comparisons would say little.
  ASSERT_NE(before & XCB_EVENT_MASK_KEY_PRESS, 0u);

  std::string text;
  for (int line = 0; text.size() < (size_t{1} << 20); ++line)
    text += "line " + std::to_string(line) + "\n";
  std::vector<uint8_t> units((text.size() + 1) * 2, 0);
  // Writes the low byte of each little-endian unit and leaves the high byte zero, which is enough
  // for ASCII.
  for (size_t at = 0; at < text.size(); ++at) units[at * 2] = static_cast<uint8_t>(text[at]);
  ASSERT_TRUE(OpenClipboard(kNoWindow));
  EmptyClipboard();
  SetClipboardData(kCfUnicodeText, units);
  CloseClipboard();

  const xcb_atom_t clipboard = other.Atom("CLIPBOARD");
  const xcb_atom_t utf8 = other.Atom("UTF8_STRING");
  const xcb_atom_t incr = other.Atom("INCR");
  const std::string prefix = "SG_CLIPBOARD_TEST_" + std::to_string(getpid()) + "_";
  // Two properties on one window keep the two transfers apart.
  const xcb_atom_t properties[2] = {other.Atom(prefix + "1"), other.Atom(prefix + "2")};
  for (const xcb_atom_t property : properties) {
    // Removes an old value first, so that the INCR type seen below can only be the answer to this
    // request.
    xcb_delete_property(other.connection, window, property);
    xcb_convert_selection(other.connection, window, clipboard, utf8, property, XCB_CURRENT_TIME);
    xcb_flush(other.connection);
    // INCR announces a transfer in pieces. Nothing is taken yet, so by the end of this loop both
    // transfers are pending at once.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return other.Property(window, property) == incr; }))
        << "owner " << other.Owner(clipboard) << ", the property's type "
        << other.Property(window, property);
  }
  // While both run, the earlier events must all remain, with property changes added.
  const uint32_t transferring = other.Events(window);
  EXPECT_EQ(transferring & before, before);
  EXPECT_NE(transferring & XCB_EVENT_MASK_PROPERTY_CHANGE, 0u);

  // Each piece is taken by deleting the property; an empty one ends. The
  // first transfer ends before the second takes its first piece.
  for (const xcb_atom_t property : properties) {
    std::string received;
    // The first deletion removes the INCR mark and starts the data. The limit of 64 rounds keeps a
    // transfer that never ends from hanging the test.
    for (int piece = 0; piece < 64; ++piece) {
      xcb_delete_property(other.connection, window, property);
      xcb_flush(other.connection);
      std::string bytes;
      // Waiting for the type tells a missing property, which has none, from the empty last piece,
      // which is UTF8_STRING with no bytes.
      ASSERT_TRUE(
          testsupport::PumpUntil([&] { return other.Property(window, property, &bytes) == utf8; }));
      if (bytes.empty()) break;
      received += bytes;
    }
    EXPECT_TRUE(received == text) << received.size() << " of " << text.size() << " bytes";
    xcb_delete_property(other.connection, window, property);
  }
  EXPECT_EQ(other.Events(window), before);
}

}  // namespace
}  // namespace platform
