// Reading what another program put on the display's CLIPBOARD selection:
// the other program is a client of this test on a connection of its own,
// answering on its own thread as a real one would.

#include "platform/internal/foreignclipboard.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "guiwindow/testdisplay.h"
#include "platform/system/utf.h"
#include "platform/windows/clipboard.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Waits for the server's answer and creates the atom if no client has named it yet. A failed
// request gives XCB_ATOM_NONE. The reply is allocated by xcb and belongs to the caller, hence the
// free.
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// Another program owning CLIPBOARD with texts by target name. Texts longer
// than `piece` go in pieces (INCR) of that size; a silent owner answers
// nothing. Owns the selection from construction until it is destroyed.
// How an owner may break the rules: pieces without end (the same piece
// again each time it is taken), or text sent under another type or in
// units of another size.
struct SMisbehaviour {
  // The same bytes stay at the front of the rest, so the closing empty piece is never reached.
  bool endless = false;
  std::string type;  // empty: the target asked for
  // Bits per unit as X11 counts them: 8, 16 or 32. Units() divides by it, so it must not be below
  // 8.
  uint8_t format = 8;
};

// The constructor makes all its round trips on the test's thread and then hands the connection to
// the Serve thread, which alone uses it until the destructor has joined it. Owns() and Window()
// read values that no longer change by then.
class COtherProgram {
 public:
  COtherProgram(const std::string& display, std::map<std::string, std::string> texts,
                size_t piece = 0, bool silent = false, SMisbehaviour misbehaviour = {})
      : m_connection(xcb_connect(display.c_str(), nullptr)),
        m_piece(piece),
        m_silent(silent),
        m_endless(misbehaviour.endless),
        m_format(misbehaviour.format) {
    for (const auto& [name, text] : texts) m_texts[InternAtom(m_connection, name.c_str())] = text;
    if (!misbehaviour.type.empty()) m_type = InternAtom(m_connection, misbehaviour.type.c_str());
    m_clipboard = InternAtom(m_connection, "CLIPBOARD");
    m_incremental = InternAtom(m_connection, "INCR");
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // Claiming a selection has no reply, so the owner is asked for afterwards. That also makes
    // sure the server has handled the claim before a test starts to read.
    xcb_set_selection_owner(m_connection, m_window, m_clipboard, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_clipboard), nullptr);
    m_owns = owner != nullptr && owner->owner == m_window;
    std::free(owner);
    // Started last, because Serve uses the connection, the atoms and the texts set up above.
    m_thread = std::thread([this] { Serve(); });
  }
  // The thread must be gone before the connection is closed under it. Disconnecting destroys the
  // window, and with it the ownership of CLIPBOARD.
  ~COtherProgram() {
    m_stop = true;
    m_thread.join();
    xcb_disconnect(m_connection);
  }
  bool Owns() const { return m_owns; }
  uint32_t Window() const { return m_window; }

 private:
  // One transfer in pieces, kept between the requestor's deletions of the property. There is room
  // for one only: a new request answered in pieces replaces it.
  struct STransfer {
    xcb_window_t requestor;
    xcb_atom_t property;
    xcb_atom_t target;
    std::string rest;
    // Set once an empty piece has been written; later deletions of the property then get no
    // answer.
    bool ended = false;
  };

  void Serve() {
    while (!m_stop) {
      pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
      // The timeout lets the loop notice m_stop within about 20 ms when no events arrive.
      poll(&descriptor, 1, 20);
      // Takes all queued events, because xcb may already have read several from the socket and
      // poll would not wake for those.
      while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        Handle(event);
        std::free(event);
      }
    }
  }

  // Answers a request for the selection at once, whole or by announcing pieces, and sends each
  // piece when the requestor deletes the one before.
  void Handle(xcb_generic_event_t* event) {
    // The top bit only marks events sent by another client, so it is masked off before comparing.
    const uint8_t type = event->response_type & 0x7F;
    if (type == XCB_SELECTION_REQUEST && !m_silent) {
      const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
      xcb_atom_t property = request->property;
      const auto text = m_texts.find(request->target);
      if (text == m_texts.end()) {
        // No property in the notice means the request is refused. This holds for TARGETS too
        // unless a test lists it among the texts.
        property = XCB_ATOM_NONE;
      } else if (m_piece != 0 && text->second.size() > m_piece) {
        const uint32_t size = static_cast<uint32_t>(text->second.size());
        // Deletions on the requestor's window must be watched before the property is written, or a
        // quick requestor could delete it unnoticed and the transfer would stall. Event masks are
        // kept per client, so the requestor's own mask stays as it is.
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_connection, request->requestor, XCB_CW_EVENT_MASK, &events);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request->requestor, property,
                            m_incremental, 32, 1, &size);
        // Only the size has been sent so far; the first piece follows when the requestor deletes
        // the INCR property.
        m_transfer = STransfer{request->requestor, property, TypeOf(request->target), text->second};
      } else {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request->requestor, property,
                            TypeOf(request->target), m_format, Units(text->second.size()),
                            text->second.data());
      }
      // The notice goes out for refusals as well, so that the requestor need not wait for its time
      // limit.
      xcb_selection_notify_event_t notify{};
      notify.response_type = XCB_SELECTION_NOTIFY;
      notify.requestor = request->requestor;
      notify.selection = request->selection;
      notify.target = request->target;
      notify.property = property;
      notify.time = request->time;
      // With an empty event mask the server delivers the event to the client that created the
      // requestor window.
      xcb_send_event(m_connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                     reinterpret_cast<const char*>(&notify));
      xcb_flush(m_connection);
    } else if (type == XCB_PROPERTY_NOTIFY) {
      const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
      // The requestor took the last piece: the next one, then an empty one.
      if (!m_transfer || m_transfer->ended || notify->window != m_transfer->requestor ||
          notify->atom != m_transfer->property || notify->state != XCB_PROPERTY_DELETE) {
        // This client's own writes are reported here too, as new values. Answering them would
        // overwrite a piece before it was taken.
        return;
      }
      // Zero once the rest is used up, which writes the empty property that ends an INCR transfer.
      // A text of just over 300000 bytes with a piece size of 65536 goes as four full pieces, one
      // of about 37900 bytes and then the empty one.
      const size_t length = std::min(m_piece, m_transfer->rest.size());
      xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_transfer->requestor,
                          m_transfer->property, m_transfer->target, m_format, Units(length),
                          m_transfer->rest.data());
      m_transfer->ended = length == 0;
      if (!m_endless) m_transfer->rest.erase(0, length);
      xcb_flush(m_connection);
    }
  }

  xcb_atom_t TypeOf(xcb_atom_t target) const { return m_type != XCB_ATOM_NONE ? m_type : target; }
  // Rounds down: 15 bytes in 16-bit units make 7 units, and the last byte is not sent.
  uint32_t Units(size_t bytes) const { return static_cast<uint32_t>(bytes / (m_format / 8)); }

  xcb_connection_t* m_connection;
  // Zero turns pieces off, whatever the length of the text.
  size_t m_piece;
  bool m_silent;
  bool m_endless;
  uint8_t m_format;
  // XCB_ATOM_NONE means that answers carry the target asked for as their type.
  xcb_atom_t m_type = XCB_ATOM_NONE;
  std::map<xcb_atom_t, std::string> m_texts;
  xcb_atom_t m_clipboard = XCB_ATOM_NONE;
  xcb_atom_t m_incremental = XCB_ATOM_NONE;
  xcb_window_t m_window = 0;
  bool m_owns = false;
  std::optional<STransfer> m_transfer;
  // Written by the destroying thread and read by the Serve thread, hence atomic.
  std::atomic<bool> m_stop = false;
  std::thread m_thread;
};

// Turns a block into text without its terminator, which it also checks: the bytes o 0 k 0 0 0 are
// three units and give "ok". A missing, odd-sized or too short block gives a marker text instead,
// so a comparison fails readably and a caller can test for it.
std::u16string UnicodeOf(const std::optional<std::vector<uint8_t>>& block) {
  if (!block || block->size() < 2 || block->size() % 2 != 0) return u"<no block>";
  std::u16string text(block->size() / 2, u'\0');
  std::memcpy(text.data(), block->data(), block->size());
  EXPECT_EQ(text.back(), u'\0');
  text.pop_back();
  return text;
}

// The one-byte counterpart: drops the last byte, which must be zero, and keeps the others
// undecoded.
std::string NarrowOf(const std::optional<std::vector<uint8_t>>& block) {
  if (!block || block->empty()) return "<no block>";
  EXPECT_EQ(block->back(), 0);
  return std::string(block->begin(), block->end() - 1);
}

TEST(ForeignClipboard, TheClipboardCallsReadAnotherProgramsText) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  {
    // The two targets hold different texts, so each result shows which target it was read from.
    const COtherProgram other(display.GetName(),
                              {{"UTF8_STRING", "Joh 3:16 \xC3\xA9\xD7\x90"}, {"STRING", "x"}});
    ASSERT_TRUE(other.Owns());
    ASSERT_TRUE(OpenClipboard(kNoWindow));
    EXPECT_EQ(UnicodeOf(GetClipboardData(kCfUnicodeText)), u"Joh 3:16 \u00E9\u05D0");
    EXPECT_EQ(NarrowOf(GetClipboardData(kCfText)), "x");
    CloseClipboard();
  }
  {
    // Unicode text offered only under its media-type name.
    const COtherProgram other(display.GetName(),
                              {{"text/plain;charset=utf-8", "Ps 23:1 \xC3\xA9"}});
    ASSERT_TRUE(other.Owns());
    ASSERT_TRUE(OpenClipboard(kNoWindow));
    EXPECT_EQ(UnicodeOf(GetClipboardData(kCfUnicodeText)), u"Ps 23:1 \u00E9");
    CloseClipboard();
  }
  {
    // An owner that answers one name of Unicode text with the other, as
    // xclip does.
    const COtherProgram other(display.GetName(), {{"UTF8_STRING", "Jon 1:1"}}, 0, false,
                              {false, "text/plain;charset=utf-8", 8});
    ASSERT_TRUE(other.Owns());
    ASSERT_TRUE(OpenClipboard(kNoWindow));
    EXPECT_EQ(UnicodeOf(GetClipboardData(kCfUnicodeText)), u"Jon 1:1");
    CloseClipboard();
  }
  {
    // An owner without UTF8_STRING: only the narrow form.
    const COtherProgram other(display.GetName(), {{"STRING", "caf\xE9"}});
    ASSERT_TRUE(other.Owns());
    ASSERT_TRUE(OpenClipboard(kNoWindow));
    // The narrow text is not widened to stand in for the Unicode form.
    EXPECT_FALSE(GetClipboardData(kCfUnicodeText).has_value());
    EXPECT_EQ(NarrowOf(GetClipboardData(kCfText)), "caf\xE9");
    CloseClipboard();
  }
  // Once this process copies again, its own text is read.
  ASSERT_TRUE(OpenClipboard(kNoWindow));
  EmptyClipboard();
  SetClipboardData(kCfUnicodeText, std::vector<uint8_t>{'o', 0, 'k', 0, 0, 0});
  CloseClipboard();
  SyncDisplay();
  ASSERT_TRUE(OpenClipboard(kNoWindow));
  EXPECT_EQ(UnicodeOf(GetClipboardData(kCfUnicodeText)), u"ok");
  EmptyClipboard();
  CloseClipboard();
}

TEST(ForeignClipboard, LargeTextsArriveInPiecesAndSilentOwnersTimeOut) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  std::string large;
  for (int i = 0; large.size() < 300000; ++i)
    large += "Ro 5:" + std::to_string(i % 20 + 1) + "; \xC3\xA9 ";
  {
    const COtherProgram other(display.GetName(), {{"UTF8_STRING", large}}, 65536);
    ASSERT_TRUE(other.Owns());
    // The owner answers on a thread of this process: a loaded machine may
    // keep it waiting, so its answers get a generous limit here.
    const auto block = internal::ReadForeignClipboard(display.GetName(), 0, kCfUnicodeText,
                                                      std::chrono::seconds(60));
    const std::u16string expected = FromUtf8(large);
    EXPECT_EQ(UnicodeOf(block), expected);
  }
  {
    // This owner holds the selection but never sends a notice, so only the time limit ends the
    // read.
    const COtherProgram silent(display.GetName(), {{"UTF8_STRING", "never"}}, 0, true);
    ASSERT_TRUE(silent.Owns());
    EXPECT_FALSE(internal::ReadForeignClipboard(display.GetName(), 0, kCfUnicodeText,
                                                std::chrono::milliseconds(200))
                     .has_value());
    // The owner's own window is this process: nothing to read elsewhere.
    EXPECT_FALSE(internal::ReadForeignClipboard(display.GetName(), silent.Window(), kCfUnicodeText)
                     .has_value());
  }
}

TEST(ForeignClipboard, OwnersThatBreakTheRulesGiveNothing) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  struct SRow {
    const char* name;
    size_t piece;
    SMisbehaviour misbehaviour;
  };
  // The text has 15 bytes, so a piece size of 2 or 4 forces a transfer in pieces and 0 sends it
  // whole. STRING as a type is refused here, while the other name of Unicode text is accepted
  // above.
  const SRow rows[] = {
      {"pieces without end", 2, {true, "", 8}},
      {"another type", 0, {false, "STRING", 8}},
      {"16-bit units", 0, {false, "", 16}},
      {"32-bit units in pieces", 4, {false, "", 32}},
      {"another type in pieces", 4, {false, "STRING", 8}},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    const COtherProgram other(display.GetName(), {{"UTF8_STRING", "Joh 3:16 Ro 5:8"}}, row.piece,
                              false, row.misbehaviour);
    ASSERT_TRUE(other.Owns());
    // Pieces that arrived before the fault or the time limit must not come back as a shortened
    // text.
    EXPECT_FALSE(internal::ReadForeignClipboard(display.GetName(), 0, kCfUnicodeText,
                                                std::chrono::milliseconds(200))
                     .has_value());
  }
}

TEST(ForeignClipboard, TextCopiedWithXclipIsRead) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  if (std::system("xclip -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "xclip is missing";
  ASSERT_TRUE(display.Open());
  // xclip serves every request (a read that gave up early costs nothing)
  // until this process takes the clipboard back, or for a minute at most.
  const std::string command = "printf 'Ge 1:1 \\303\\251' | DISPLAY='" + display.GetName() +
                              "' timeout 60 xclip -quiet -selection clipboard -i >/dev/null 2>&1 &";
  // The command runs in the background, so a zero result only says that the shell started it, not
  // that xclip owns the clipboard yet.
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::u16string text;
  // Reads again until a block arrives, since xclip may need a moment to take the selection. The
  // octal bytes 303 251 in the command are the UTF-8 form of the accented letter expected below.
  testsupport::PumpUntil([&] {
    text = UnicodeOf(internal::ReadForeignClipboard(display.GetName(), 0, kCfUnicodeText));
    return text != u"<no block>";
  });
  EXPECT_EQ(text, u"Ge 1:1 \u00E9");
  ASSERT_TRUE(OpenClipboard(kNoWindow));
  EmptyClipboard();
  SetClipboardData(kCfUnicodeText, std::vector<uint8_t>{'x', 0, 0, 0});
  CloseClipboard();
  SyncDisplay();
  ASSERT_TRUE(OpenClipboard(kNoWindow));
  EmptyClipboard();
  CloseClipboard();
}

TEST(ForeignClipboard, BlocksEndWithTheirTerminator) {
  // The explicit length of 8 carries the zero byte and the tail into the string. The text ends at
  // that zero: the two bytes C3 A9 become the one unit E9, and a single terminator follows.
  EXPECT_EQ(internal::ForeignClipboardBlock(kCfUnicodeText, std::string("a\xC3\xA9\0tail", 8)),
            (std::vector<uint8_t>{'a', 0, 0xE9, 0, 0, 0}));
  EXPECT_EQ(internal::ForeignClipboardBlock(kCfText, "ab"), (std::vector<uint8_t>{'a', 'b', 0}));
  // An empty text still gives a block, holding just the two-byte terminator.
  EXPECT_EQ(internal::ForeignClipboardBlock(kCfUnicodeText, ""), (std::vector<uint8_t>{0, 0}));
}

}  // namespace
}  // namespace platform
