#pragma once
// CInfoBarManager: the info bar's one message for the whole process and the
// one listener (the bar's view while it is shown) that hears when it
// changes. The message survives hiding and showing the bar: a new view
// shows the current one. The open and hide runners are what the plug-in
// posts to the display; they act on the active page of the workbench's
// active window when the display runs them, and do nothing without one.
// User-interface thread only.

#include <string>

#include "sgutil/threads/thread.h"

namespace infobarplugin {

inline constexpr char16_t kInfoBarPluginId[] = u"sg.ui.InfoBarPlugin";
inline constexpr char16_t kInfoBarPluginName[] = u"InfoBar Plugin";
inline constexpr char16_t kInfoBarViewId[] = u"sg.ui.InfoBarPlugin.InfoBarView";
inline constexpr char16_t kInfoBarViewName[] = u"InfoBar View";

class CInfoBarManager {
 public:
  class IEventListener {
   public:
    virtual ~IEventListener() = default;
    virtual void MessageChanged() = 0;
  };

  // Shows the bar (hidden first when it is shown, so that it comes anew
  // with the current message).
  class COpenInfoBarRunner : public sgutil::CThread {
   public:
    COpenInfoBarRunner() : sgutil::CThread(1) {}
    uint32_t Run() override;
  };
  // Hides the bar when it is shown; with `onlyWhenEmpty`, only while it
  // has no message to show.
  class CHideInfoBarRunner : public sgutil::CThread {
   public:
    explicit CHideInfoBarRunner(bool onlyWhenEmpty = false)
        : sgutil::CThread(1), m_onlyWhenEmpty(onlyWhenEmpty) {}
    uint32_t Run() override;

   private:
    bool m_onlyWhenEmpty;
  };

  static CInfoBarManager& GetInstance();

  // Stores the message and tells the listener, when there is one.
  void SetMessage(const std::u16string& message);
  const std::u16string& GetMessage() const { return m_message; }
  // Null clears; the listener is not owned.
  void SetListener(IEventListener* listener) { m_listener = listener; }
  IEventListener* GetListener() const { return m_listener; }

 private:
  CInfoBarManager() = default;
  std::u16string m_message;
  IEventListener* m_listener = nullptr;
};

}  // namespace infobarplugin
