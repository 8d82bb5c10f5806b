#pragma once
// The desktop's resolution as a user's settings give it: the X resource
// Xft.dpi on the root window of an X server, written through a connection
// of its own and taken away again with the object. Each change has reached
// the server when Set returns. Tests that include it link xcb.

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace testsupport {

class CDesktopResolution {
 public:
  explicit CDesktopResolution(const std::string& display)
      : m_connection(xcb_connect(display.c_str(), nullptr)) {}
  ~CDesktopResolution() {
    if (xcb_connection_has_error(m_connection) == 0) {
      xcb_delete_property(m_connection, Root(), XCB_ATOM_RESOURCE_MANAGER);
      Sync();
    }
    xcb_disconnect(m_connection);
  }
  CDesktopResolution(const CDesktopResolution&) = delete;
  CDesktopResolution& operator=(const CDesktopResolution&) = delete;

  // False without a connection to the server.
  bool Set(int pixelsPerInch) {
    if (xcb_connection_has_error(m_connection) != 0) return false;
    const std::string text = "Xft.dpi:\t" + std::to_string(pixelsPerInch) + "\n";
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, Root(), XCB_ATOM_RESOURCE_MANAGER,
                        XCB_ATOM_STRING, 8, static_cast<uint32_t>(text.size()), text.data());
    Sync();
    return true;
  }

 private:
  xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root; }
  void Sync() {
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
  }

  xcb_connection_t* m_connection;
};

}  // namespace testsupport
