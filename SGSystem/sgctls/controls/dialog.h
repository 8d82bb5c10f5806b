#pragma once
// CDialog: a window holding child controls laid out from a small template
// (static text, picture, buttons, progress bar, edit, check box, up-down,
// combo box), shown modeless (Create) or
// modal (DoModal). Enter presses the default button (or OK), Esc and the
// Cancel button call OnCancel; Tab moves the focus between tab stops.
//
// Modeless: EndDialog only hides the window and keeps the result; the
// window stays until DestroyControl or the object's destruction. Modal:
// DoModal disables the owner, runs its own message loop until EndDialog,
// destroys the window, enables the owner again and returns the result. A
// quit message taken by that loop ends it (result kIdCancel) and is posted
// again, so the program's own loop ends too. User-interface thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/image.h"
#include "sgctls/controls/control.h"

namespace sgctls::controls {

inline constexpr int32_t kIdOk = 1;
inline constexpr int32_t kIdCancel = 2;

// An up-down item takes the edit item just before it in the template as
// its buddy. Radio buttons next to each other in the template form a group:
// checking one unchecks the others. Edits, check boxes, up-downs, combo
// boxes, radio buttons and buttons are tab stops.
enum class EDialogItemKind {
  kStaticText,
  kImage,
  kButton,
  kDefaultButton,
  kProgressBar,
  kEdit,
  kCheckBox,
  kUpDown,
  kComboBox,
  kRadioButton
};

struct SDialogItem {
  EDialogItemKind kind = EDialogItemKind::kStaticText;
  int32_t id = 0;
  platform::Rect rect;  // in the dialog's client coordinates
  std::u16string text;
  bool visible = true;
};

struct SDialogTemplate {
  std::u16string title;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<SDialogItem> items;
};

class CDialog : public CControl {
 public:
  explicit CDialog(SDialogTemplate dialogTemplate);
  ~CDialog() override;

  // Creates the window hidden, owned by parent (may be kNoWindow), centred
  // over it or the work area, with its controls; then OnInitDialog. Labels
  // (static texts, check boxes, radio buttons) too narrow for their text
  // are widened to it first, moving what stands right of them on their row
  // and widening the dialog. False when it exists already or creation
  // failed.
  bool Create(platform::WindowHandle parent);
  // Creates, shows and runs the dialog; the result of EndDialog, or -1 when
  // the window cannot be made.
  intptr_t DoModal(platform::WindowHandle parent);
  void EndDialog(intptr_t result);
  intptr_t GetResult() const { return m_result; }
  bool IsEnded() const { return m_ended; }

  // The child window of that id (kNoWindow when none), and its control.
  platform::WindowHandle GetDlgItem(int32_t id) const;
  CControl* GetItem(int32_t id) const;
  // Shows a picture in an image item.
  void SetItemImage(int32_t id, platform::Image image);

  // Each message the modal loop takes, for this window or any other, before
  // it is dispatched; true consumes it.
  virtual bool PreTranslateMessage(const platform::Message& /*message*/) { return false; }

 protected:
  // After the controls are made; false keeps the focus where it is, true
  // gives it to the first tab stop.
  virtual bool OnInitDialog() { return true; }
  virtual void OnOK() { EndDialog(kIdOk); }
  virtual void OnCancel() { EndDialog(kIdCancel); }
  // WM_COMMAND from a control: true when handled. The default takes
  // kIdOk and kIdCancel clicks.
  virtual bool OnCommand(int32_t id, uint32_t code);
  // Checks the radio button of that id and unchecks the rest of its group.
  void CheckRadioButton(int32_t id);
  // WM_NOTIFY from a control.
  virtual platform::LResult OnNotify(NmHdr& /*header*/) { return 0; }

  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;

 private:
  bool CreateItems();

  SDialogTemplate m_template;
  std::map<int32_t, std::unique_ptr<CControl>> m_items;
  std::vector<std::unique_ptr<CControl>> m_anonymous;
  intptr_t m_result = 0;
  bool m_ended = false;
};

}  // namespace sgctls::controls
