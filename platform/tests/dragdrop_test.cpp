/*
 * Drags from this program to a second client of the same X display, which plays a foreign drop
 * target through the XDND protocol. The test's thread runs DoDragDrop with a source of known data,
 * while the target answers on its own connection and thread. The target announces itself, answers
 * positions, converts the selection after a drop and sends the finish, recording what it saw. The
 * test synthesizes the pointer and buttons before the drag, and compares the records only after
 * the target's thread has been joined.
 */
#include "platform/windows/dragdrop.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "guiwindow/testdisplay.h"
#include "platform/windows/clipboard.h"
#include "platform/windows/display.h"

namespace platform {
namespace {

// Offers Unicode text, RTF and a locale (which no other program is
// offered); counts the renderings.
class CTextSource final : public IDragSource {
 public:
  // The order shows in what the target is offered: the Unicode text becomes three text types, the
  // RTF follows as one, and the locale adds none.
  std::vector<uint32_t> GetDragFormats() override {
    return {kCfUnicodeText, RegisterClipboardFormat(u"Rich Text Format"), kCfLocale};
  }
  bool RenderDragFormat(uint32_t format, std::optional<std::vector<uint8_t>>& block) override {
    // Counted before the possible throw, so a rendering that fails is counted as well.
    ++renders;
    if (failing) throw std::runtime_error("the provider's document went away");
    if (format == kCfUnicodeText) {
      const std::u16string text = u"ab\r\ncd\u00E9";
      // One unit more than the text, left zero as its terminator: 7 units of text give a block of
      // 16 bytes, of which 14 are copied. The target is expected to receive the text without the
      // terminator.
      block.emplace((text.size() + 1) * 2, 0);
      std::memcpy(block->data(), text.data(), text.size() * 2);
      return true;
    }
    if (format == RegisterClipboardFormat(u"Rich Text Format")) {
      // The length is given so that the closing zero byte is kept: 9 characters and the zero make
      // 10. A string built without it would end before the zero.
      const std::string rtf("{\\rtf1 x}\0", 10);
      block.emplace(rtf.begin(), rtf.end());
      return true;
    }
    return false;
  }
  int renders = 0;
  bool failing = false;
};

// Another program on the display that takes drops: a window near the
// screen's corner that says it takes them, answers each position with the
// action asked (or refuses), and on the drop reads the target it wants.
class CDropProgram {
 public:
  // The test's table fills these fields by position, so a new one belongs at the end; elsewhere it
  // would shift the values of existing rows.
  struct SOptions {
    bool accept = true;
    std::string wanted;
    // Moves the pointer and lets the held button up after the first
    // position, as the user ending the drag would.
    bool releaseButton = false;
    // Else, when set, presses the key after the first position.
    uint8_t key = 0;
    // Answers the first position with a finish first, as if dropped and moved.
    bool finishEarly = false;
    // Answers the drop with status after status and never finishes, until
    // told to stop.
    bool chatter = false;
  };

  CDropProgram(const std::string& display, SOptions options) : m_options(std::move(options)) {
    m_connection = xcb_connect(display.c_str(), nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    // Override-redirect keeps a window manager from moving or framing the window. It therefore
    // covers 20 to 220 on both axes, which the pointer positions 50 and 60 rely on.
    const uint32_t values[] = {1};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 20, 20, 200, 200,
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_OVERRIDE_REDIRECT, values);
    // The property's value is the highest XDND version the window speaks; its presence is what
    // marks the window as a drop target.
    const uint32_t version = 5;
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, Atom("XdndAware"),
                        XCB_ATOM_ATOM, 32, 1, &version);
    xcb_map_window(m_connection, m_window);
    // The reply is of no interest, but waiting for it is: the server handles a connection's
    // requests in order, so the window is mapped before the drag looks for it over another
    // connection.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
  }
  ~CDropProgram() {
    // The thread uses the connection, so it has to end before the disconnect. This also covers a
    // test that returns early on a failed ASSERT, where destroying a thread still joinable would
    // terminate the program.
    if (m_thread.joinable()) m_thread.join();
    xcb_disconnect(m_connection);
  }

  // From here until Wait returns, the connection's events and the public records belong to the
  // thread. They have no lock, so the test may read them only afterwards.
  void Start() {
    m_thread = std::thread([this] { Run(); });
  }
  void Wait() { m_thread.join(); }
  // Only a chattering target looks at this flag; in the other cases the thread ends by itself.
  void Stop() { m_stop = true; }

  // The server refuses the grab while another client holds the pointer. A grab that succeeds is
  // given back at once, so that it does not stand in the way of the next case.
  bool CanGrabPointer() {
    xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(
        m_connection,
        xcb_grab_pointer(m_connection, 0, m_window, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    const bool grabbed = reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    xcb_ungrab_pointer(m_connection, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    return grabbed;
  }

  // Whether any message of a drag reached the window so far (when the
  // program is not running).
  bool Heard() {
    // The round trip brings in whatever the server sent before its reply, so the loop below can
    // poll without waiting and still miss nothing delivered by then.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    bool heard = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
      // The mask removes the high bit, which the server sets on events that come from another
      // client's send request, as drag messages do.
      heard = heard || (event->response_type & 0x7F) == XCB_CLIENT_MESSAGE;
      std::free(event);
    }
    return heard;
  }

  std::string AtomName(xcb_atom_t atom) {
    xcb_get_atom_name_reply_t* reply =
        xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr);
    std::string name;
    if (reply != nullptr) {
      // The name in the reply has no terminating zero, so its length has to be passed.
      name.assign(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
    }
    std::free(reply);
    return name;
  }

  std::vector<std::string> types;  // as the enter message (and its list) named them
  int positions = 0;
  bool left = false;
  bool dropped = false;
  std::string data;
  // The chatter ran until its own bound rather than until told to stop.
  bool ranOut = false;

 private:
  // Creates the atom when the display does not know it yet (the 0 for only-if-exists), so none
  // comes back only when the request fails.
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection,
        xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }

  void Send(xcb_window_t to, const char* type, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = to;
    message.type = Atom(type);
    message.data.data32[0] = m_window;
    message.data.data32[1] = d1;
    message.data.data32[2] = d2;
    message.data.data32[3] = d3;
    message.data.data32[4] = d4;
    // With an empty event mask the server delivers the message to the client that created the
    // window, whatever events that client selected.
    xcb_send_event(m_connection, 0, to, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);
  }

  std::vector<xcb_atom_t> ReadAtoms(xcb_window_t window, xcb_atom_t property) {
    // Reads at most 64 atoms, since the length is asked in units of four bytes. The length in the
    // reply is in bytes, hence the division by 4 below.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, XCB_ATOM_ATOM, 0, 64),
        nullptr);
    std::vector<xcb_atom_t> atoms;
    if (reply != nullptr && reply->format == 32) {
      const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
      atoms.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return atoms;
  }

  // Ends on the leave, the dropped data, or ten seconds without any.
  void Run() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    xcb_atom_t action = XCB_ATOM_NONE;
    xcb_window_t source = 0;
    bool chattering = false;
    while (std::chrono::steady_clock::now() < deadline) {
      if (chattering) {
        if (m_stop) {
          // Undoes the mark set when the chatter began. Leaving the loop by its deadline skips
          // this, and ranOut stays true.
          ranOut = false;
          return;
        }
        // Sent without being asked, about every millisecond, so that the source keeps hearing from
        // its target. Only a limit on the whole wait for the finish can end such a drop.
        Send(source, "XdndStatus", 1, 0, 0, action);
        pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        poll(&descriptor, 1, 1);
        std::free(xcb_poll_for_event(m_connection));
        continue;
      }
      xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
      if (event == nullptr) {
        pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        // Waits at most 100 ms, so the deadline is looked at again even when nothing arrives.
        poll(&descriptor, 1, 100);
        continue;
      }
      const uint8_t kind = event->response_type & 0x7F;
      bool done = false;
      if (kind == XCB_CLIENT_MESSAGE) {
        const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
        const uint32_t* d = message->data.data32;
        const std::string type = AtomName(message->type);
        if (type == "XdndEnter") {
          source = d[0];
          std::vector<xcb_atom_t> atoms(d + 2, d + 5);
          // An enter message has room for three types. The lowest bit of d[1] says there are more,
          // and then the full list is read from a property on the source's window.
          if ((d[1] & 1) != 0) atoms = ReadAtoms(source, Atom("XdndTypeList"));
          for (const xcb_atom_t atom : atoms) {
            if (atom != XCB_ATOM_NONE) types.push_back(AtomName(atom));
          }
        } else if (type == "XdndPosition") {
          // Kept for the finish, which is sent after this message has been freed. The status below
          // grants the same action, so a target that accepts takes what the source proposes.
          action = d[4];
          if (positions == 0 && m_options.finishEarly) {
            Send(source, "XdndFinished", 1, Atom("XdndActionMove"), 0, 0);
          }
          Send(source, "XdndStatus", m_options.accept ? 1 : 0, 0, 0,
               m_options.accept ? action : xcb_atom_t{XCB_ATOM_NONE});
          if (++positions == 1 && m_options.releaseButton) {
            // The move goes to 60, 60, still inside the window, and comes before the release. It
            // gives the source a reason to send a second position, which the test expects of this
            // case.
            xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, XCB_NONE, 60,
                                60, 0);
            xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0,
                                0, 0);
            xcb_flush(m_connection);
          } else if (positions == 1 && m_options.key != 0) {
            xcb_test_fake_input(m_connection, XCB_KEY_PRESS, m_options.key, XCB_CURRENT_TIME,
                                XCB_NONE, 0, 0, 0);
            xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, m_options.key, XCB_CURRENT_TIME,
                                XCB_NONE, 0, 0, 0);
            xcb_flush(m_connection);
          }
        } else if (type == "XdndLeave") {
          left = done = true;
        } else if (type == "XdndDrop") {
          dropped = true;
          if (m_options.chatter) {
            chattering = true;
            // Replaces the ten seconds by a minute, to outlast the source's own limit; otherwise
            // the target could fall silent first and the case would prove nothing.
            deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            ranOut = true;
            // The continue passes over the free at the end of the loop, so the event is released
            // here.
            std::free(event);
            continue;
          }
          // Asks for the data in the wanted type, to be stored in SG_DROPPED on this window, with
          // the drop's own time stamp. The answer arrives later as a selection notify, so the loop
          // goes on and sends the finish there.
          xcb_convert_selection(m_connection, m_window, Atom("XdndSelection"),
                                Atom(m_options.wanted.c_str()), Atom("SG_DROPPED"), d[2]);
          xcb_flush(m_connection);
        }
      } else if (kind == XCB_SELECTION_NOTIFY) {
        const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
        // No property means the source could not give the type. The data then stays empty and the
        // finish below reports failure with a 0.
        if (notify->property != XCB_ATOM_NONE) {
          // The 1 deletes the property once it is read to its end; the limit is 65536 units of
          // four bytes, or 256 KiB.
          xcb_get_property_reply_t* reply =
              xcb_get_property_reply(m_connection,
                                     xcb_get_property(m_connection, 1, m_window, notify->property,
                                                      XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
                                     nullptr);
          if (reply != nullptr) {
            data.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                        xcb_get_property_value_length(reply));
          }
          std::free(reply);
        }
        Send(source, "XdndFinished", notify->property != XCB_ATOM_NONE ? 1 : 0, action, 0, 0);
        done = true;
      }
      std::free(event);
      if (done) return;
    }
  }

  // Atomic because the test's thread sets it while Run is reading it.
  std::atomic<bool> m_stop{false};

  SOptions m_options;
  xcb_connection_t* m_connection = nullptr;
  xcb_window_t m_window = 0;
  std::thread m_thread;
};

TEST(DragDrop, OtherProgramsOnTheDisplayTakeTheTextAndTheRtf) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  struct SCase {
    const char* name;
    CDropProgram::SOptions options;
    bool held;
    uint32_t allowed;
    uint32_t effect;
    std::string data;
    bool failingRender = false;
  };
  // Key codes depend on the display's keyboard, so the code is looked up from the key symbol. Zero
  // must not pass, because the options read it as no key to press.
  const auto escape = static_cast<uint8_t>(KeyCodeOfKeySymbol(0xFF1B));
  ASSERT_NE(escape, 0);
  const SCase cases[] = {
      {"text, dropped where the pointer rests",
       {true, "text/plain;charset=utf-8"},
       false,
       kDropEffectCopy | kDropEffectMove,
       kDropEffectCopy,
       "ab\r\ncd\xC3\xA9"},
      {"RTF, dropped when the button comes up",
       {true, "text/rtf", true},
       true,
       kDropEffectCopy,
       kDropEffectCopy,
       "{\\rtf1 x}"},
      {"a move when only moving is allowed",
       {true, "UTF8_STRING"},
       false,
       kDropEffectMove,
       kDropEffectMove,
       "ab\r\ncd\xC3\xA9"},
      {"a format the drag does not offer",
       {true, "image/png"},
       false,
       kDropEffectCopy,
       kDropEffectNone,
       ""},
      {"refused by the target", {false, ""}, false, kDropEffectCopy, kDropEffectNone, ""},
      {"given up with Escape",
       {true, "text/rtf", false, escape},
       true,
       kDropEffectCopy,
       kDropEffectNone,
       ""},
      // A target's finish counts only as the answer to a drop.
      {"a finish before the drop",
       {true, "image/png", false, 0, true},
       false,
       kDropEffectCopy | kDropEffectMove,
       kDropEffectNone,
       ""},
      // The drop refused, its grabs released, when the source fails.
      {"a source that throws when rendering",
       {true, "text/rtf"},
       false,
       kDropEffectCopy,
       kDropEffectNone,
       "",
       true},
      // A target that answers on but never finishes: the drop is given up
      // when its time is out.
      {"a target that never finishes",
       {true, "text/rtf", false, 0, false, true},
       false,
       kDropEffectCopy,
       kDropEffectNone,
       ""},
  };
  for (const SCase& test : cases) {
    SCOPED_TRACE(test.name);
    CDropProgram other(display.GetName(), test.options);
    ASSERT_TRUE(SynthesizePointerMove(50, 50));
    // With no button held, the drag drops as soon as the target accepts. The rows that release the
    // button or press Escape need it down first, or the drag would end before either could count.
    if (test.held) {
      ASSERT_TRUE(SynthesizeButton(1, true));
    }
    SyncDisplay();
    other.Start();
    CTextSource source;
    source.failing = test.failingRender;
    EXPECT_EQ(DoDragDrop(source, test.allowed), test.effect);
    // Called once the drag has returned, so a chattering target stops here at the latest. If it
    // ran out before, the source waited the whole minute, which the check of ranOut reports.
    other.Stop();
    other.Wait();
    EXPECT_FALSE(other.ranOut);
    // These drags end with a leave and never reach a drop, so nothing is rendered. A format that
    // is not offered does not belong here: its drop takes place and only the conversion fails.
    const bool givenUp = !test.options.accept || test.options.key != 0;
    if (test.options.key != 0) {
      // Escape ended the drag with the button still down, as these options do not release it. Left
      // held, it would carry over into the next case.
      ASSERT_TRUE(SynthesizeButton(1, false));
    }
    EXPECT_EQ(other.data, test.data);
    // More than three types: the enter message points at the whole list.
    EXPECT_EQ(other.types, (std::vector<std::string>{"text/plain;charset=utf-8", "UTF8_STRING",
                                                     "text/plain", "text/rtf"}));
    // A held button: the drag follows the pointer until the button comes up.
    EXPECT_GE(other.positions, test.options.releaseButton ? 2 : 1);
    EXPECT_EQ(other.dropped, !givenUp);
    EXPECT_EQ(other.left, givenUp);
    if (givenUp) {
      EXPECT_EQ(source.renders, 0);
    }
    // The grab went with the drag: the other program can take the pointer.
    SyncDisplay();
    EXPECT_TRUE(other.CanGrabPointer());
  }
}

// Only the display's thread sees the drag's events: a drag started on
// another ends refused before it offers anything.
TEST(DragDrop, ADragOnAnotherThreadThanTheDisplaysIsRefused) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  // Its thread is deliberately not started, so messages sent to the window stay queued for Heard
  // to find. The pointer is placed over the window, so a missing target cannot be the reason for
  // the refusal.
  CDropProgram other(display.GetName(), {});
  ASSERT_TRUE(SynthesizePointerMove(50, 50));
  SyncDisplay();
  CTextSource source;
  // Begins as an effect other than the expected one, so the check depends on what the call
  // returned.
  uint32_t effect = kDropEffectCopy;
  std::thread([&] { effect = DoDragDrop(source, kDropEffectCopy); }).join();
  EXPECT_EQ(effect, kDropEffectNone);
  SyncDisplay();
  EXPECT_FALSE(other.Heard());
}

TEST(DragDrop, WithoutAWindowThatTakesDropsTheDragIsRefused) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  // This test creates no drop program, so none of its windows is under the pointer. The drag has
  // to return refused, without asking the source to render anything.
  ASSERT_TRUE(SynthesizePointerMove(5, 5));
  SyncDisplay();
  CTextSource source;
  EXPECT_EQ(DoDragDrop(source, kDropEffectCopy), kDropEffectNone);
  EXPECT_EQ(source.renders, 0);
}

}  // namespace
}  // namespace platform
