#pragma once
// The look-up commands of a research document editor. CLookupAction (the
// last entry of the Reference Works menu) and CLookupActionDelegate (the
// editor's own look-up command) hand the editor's selection, ends ordered,
// to the research area view, which looks it up. CMultimediaTopicItemAction
// is a Reference Works entry for a multimedia item found for the selected
// text: a sound, played at once, or an item opened in the image viewer
// editor. Without a page, editor, view or browser adapters the commands do
// nothing. User-interface thread only.

#include <cstdint>
#include <string>

#include "appframework/actions/action.h"
#include "appframework/actions/actiondelegate.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {
class IEditorPart;
class IWorkbenchPage;
}  // namespace appframework

namespace sgmmutil {
class CWaveOutDevice;
}

namespace ure {
class IMultimediaManager;
}

namespace ureapputil {
class IResearchObjectsProvider;
}

// Hands the editor's selection on the page to the page's research area
// view; false when a link of that chain is missing. A selection end of -1
// counts as absent: the other end gives an empty range there, and with
// both absent nothing is looked up.
bool LookupEditorSelection(appframework::IWorkbenchPage& page, appframework::IEditorPart& editor);

class CLookupAction : public appframework::CAction {
 public:
  CLookupAction() = default;
  void Run() override;
};

class CLookupActionDelegate : public appframework::CActionDelegate,
                              public appframework::IEditorActionDelegate {
 public:
  void Run(appframework::IAction* action) override;
  void SelectionChanged(appframework::IAction* /*action*/,
                        appframework::ISelection* /*selection*/) override {}
  // Only remembers the editor. It is used while it is the active page's
  // active editor; once another editor is active, or it has closed, the
  // delegate does nothing.
  void SetActiveEditor(appframework::IAction* action, appframework::IEditorPart* editor) override;

 private:
  appframework::IEditorPart* m_editor = nullptr;
};

class CMultimediaTopicItemAction : public appframework::CAction {
 public:
  static constexpr uint8_t kSound = 0;
  static constexpr uint8_t kOpened = 1;

  // The id is both id and action definition id; kept is not read.
  CMultimediaTopicItemAction(
      const std::u16string& text, const std::u16string& id,
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
      const sgutil::TMngPointer<ure::IMultimediaManager>& manager, int32_t kept, int32_t item,
      uint8_t kind, int32_t extra,
      const sgutil::TMngPointer<appframework::CImageDescriptor>& image);
  ~CMultimediaTopicItemAction() override;

  // A sound plays; an item to open opens in the image viewer editor;
  // another kind does nothing. Failures of opening pass on.
  void Run() override;
  // Makes the wave-out device on first need; false (and none kept, so the
  // next call tries again) when the system has no wave audio device.
  bool EnsureWaveOutDevice();
  // False when the item is no sound now, there is no device, or the sound
  // cannot be decoded or started.
  bool PlaySound();

  int32_t GetItem() const { return m_item; }
  uint8_t GetKind() const { return m_kind; }
  int32_t GetExtraValue() const { return m_extra; }
  int32_t GetKeptValue() const { return m_kept; }
  const sgutil::TMngPointer<ure::IMultimediaManager>& GetManager() const { return m_manager; }

 private:
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_provider;
  sgutil::TMngPointer<sgmmutil::CWaveOutDevice> m_device;
  sgutil::TMngPointer<ure::IMultimediaManager> m_manager;
  int32_t m_kept;
  int32_t m_item;
  uint8_t m_kind;
  int32_t m_extra;
};
