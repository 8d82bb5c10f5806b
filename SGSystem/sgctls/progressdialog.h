#pragma once
// IProgressListener: what a long operation on the user-interface thread
// reports to, and asks whether the user cancelled. CSGProgressDialog: a
// modeless dialog that shows the progress as a bar, or as a busy gradient
// bar when the length cannot be told, and disables its owners while it is
// up. Asking IsCancelled lets the dialog handle the messages waiting at that
// moment, so the dialog stays responsive without a second thread.
// User-interface thread only.

#include <cstdint>
#include <string>

#include "sgctls/busygradientbar.h"
#include "sgctls/controls/dialog.h"
#include "sgctls/controls/simplecontrols.h"

namespace sgctls {

class IProgressListener {
 public:
  // Rewrites the title and message shown from the progress.
  class ITitleAndMessageProvider {
   public:
    virtual ~ITitleAndMessageProvider() = default;
    virtual void GetTitleAndMessage(int32_t step, int32_t total, std::u16string& title,
                                    std::u16string& message) = 0;
  };

  virtual ~IProgressListener() = default;
  virtual void Begin(int32_t total) = 0;
  virtual void SetPosition(int32_t step) = 0;
  virtual void Step(int32_t steps) = 0;
  virtual void SetTotal(int32_t total) = 0;
  virtual void End() = 0;
  virtual bool IsCancelled() = 0;
  // Not owned; null for fixed texts.
  virtual void SetTitleAndMessageProvider(ITitleAndMessageProvider* provider) = 0;
};

// Handles the messages waiting in the thread's queue, for at most one
// slice of time and while the flag stays clear, the dialog's keys going to
// the dialog. True when it took a quit message, which it posts again for
// the program's own loop.
bool PumpWaitingMessages(platform::WindowHandle dialog, const bool& cancelled);

class CSGProgressDialog : public controls::CDialog, public IProgressListener {
 public:
  static constexpr int32_t kNormalMode = 0;
  static constexpr int32_t kBusyMode = 1;
  static constexpr int32_t kBusyBarId = 1000;

  // messageId 0: the dialog shows no message. The template holds the
  // progress control (a progress bar item) and the message item.
  CSGProgressDialog(controls::SDialogTemplate dialogTemplate, std::u16string title,
                    std::u16string message, int32_t total, int32_t progressId, int32_t messageId,
                    platform::WindowHandle parent, int32_t mode);
  // Destroys a window that still exists (the owners get their enabled
  // states back).
  ~CSGProgressDialog() override;

  // Creates the modeless dialog; the caller shows it and calls Begin. An
  // object made with new deletes itself when its window is destroyed from
  // outside; one on the stack must outlive its window or be destroyed first.
  bool Create();

  void SetTitle(const std::u16string& title);
  void SetMessage(const std::u16string& message);
  const std::u16string& GetTitle() const { return m_title; }
  const std::u16string& GetMessage() const { return m_message; }
  int32_t GetCurrentStep() const { return m_step; }
  int32_t GetTotal() const { return m_total; }
  // Null unless in busy mode and created.
  CSGBusyGradientBar* GetBusyBar() { return m_mode == kBusyMode ? &m_busyBar : nullptr; }

  void Begin(int32_t total) override;
  void SetPosition(int32_t step) override;
  void Step(int32_t steps) override;
  void SetTotal(int32_t total) override;
  void End() override;
  // Handles the messages that wait when it is called (at most a short time
  // slice of them: a window that keeps posting never holds the operation
  // up). A quit message taken meanwhile is posted again and answers true.
  bool IsCancelled() override;
  void SetTitleAndMessageProvider(ITitleAndMessageProvider* provider) override {
    m_provider = provider;
  }

 protected:
  bool OnInitDialog() override;
  void OnCancel() override;
  void OnOK() override {}
  void OnDestroy() override;
  void PostNcDestroy() override;

 private:
  controls::CProgressBar* GetProgressBar() const;
  void UpdateTexts();

  std::u16string m_title;
  std::u16string m_message;
  int32_t m_step = 0;
  int32_t m_total;
  int32_t m_progressId;
  int32_t m_messageId;
  platform::WindowHandle m_parent;
  bool m_cancelled = false;
  int32_t m_mode;
  CSGBusyGradientBar m_busyBar{10, true};
  bool m_beingDestroyed = false;
  platform::WindowHandle m_frame = platform::kNoWindow;
  bool m_frameWasEnabled = true;
  bool m_parentWasEnabled = true;
  ITitleAndMessageProvider* m_provider = nullptr;
};

}  // namespace sgctls
