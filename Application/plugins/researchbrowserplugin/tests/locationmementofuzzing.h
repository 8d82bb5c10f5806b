#pragma once
// Places of the plug-in's editors restored from mementos of random shape:
// each of the six keys the locations read is there or not, with a value
// the input picks (0, -1, the largest and smallest integers, places about
// the text's end, any 32 bits). A place is made in one of the editors
// (document, video, multimedia list, picture) or an HTML place over the
// video editor, let go as the history lets go of it, read back from the
// memento and restored. Whatever the memento says, nothing crashes, the
// document's selection stays inside its text, a place saved again reads
// back the same, a picture's zoom stays in the viewer's range, and places
// of the video and list viewers never merge. Used by the fuzz target and by a
// unit test over seeded inputs; the caller makes the editors.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>

#include "appframework/nativewindow/profilememento.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "researchbrowserplugin/browsernavigationlocation.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/editors/researchimageviewereditor.h"
#include "researchbrowserplugin/editors/researchmultimediaviewereditor.h"
#include "researchbrowserplugin/editors/researchvideoviewereditor.h"
#include "researchbrowserplugin/imageviewernavigationlocation.h"
#include "researchbrowserplugin/navigationlocations.h"

namespace researchbrowserplugin::locationfuzzing {

// Integers and floats by key; a missing key answers false and leaves the
// value alone, as the registry's mementos do.
class CValuesMemento : public appframework::IMemento {
 public:
  sgutil::TMngPointer<IMemento> CreateChild(const std::u16string&) override { return {}; }
  sgutil::TMngPointer<IMemento> GetChild(const std::u16string&) override { return {}; }
  std::vector<sgutil::TMngPointer<IMemento>> GetChildren(const std::u16string&) override {
    return {};
  }
  bool GetFloat(const std::u16string& key, float& value) override {
    const auto found = floats.find(key);
    if (found == floats.end()) return false;
    value = found->second;
    return true;
  }
  bool GetInteger(const std::u16string& key, int32_t& value) override {
    const auto found = integers.find(key);
    if (found == integers.end()) return false;
    value = found->second;
    return true;
  }
  bool GetString(const std::u16string&, std::u16string&) override { return false; }
  void PutFloat(const std::u16string& key, float value) override { floats[key] = value; }
  void PutInteger(const std::u16string& key, int32_t value) override { integers[key] = value; }
  void PutString(const std::u16string&, const std::u16string&) override {}

  std::map<std::u16string, int32_t> integers;
  std::map<std::u16string, float> floats;
};

struct SEditors {
  CResearchDocumentBrowserEditor* document = nullptr;
  CResearchVideoViewerEditor* video = nullptr;
  CResearchMultimediaViewerEditor* multimedia = nullptr;
  CResearchImageViewerEditor* picture = nullptr;
};

// Past its end every read gives 0.
class CBytes {
 public:
  CBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  int32_t Value(int64_t length) {
    switch (Byte() % 10) {
      case 0:
        return 0;
      case 1:
        return -1;
      case 2:
        return std::numeric_limits<int32_t>::max();
      case 3:
        return std::numeric_limits<int32_t>::min();
      case 4:
        return static_cast<int32_t>(length - 2);
      case 5:
        return static_cast<int32_t>(length);
      case 6:
        return static_cast<int32_t>(length + 1);
      case 7:
        return -2;
      default: {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits = (bits << 8) | Byte();
        int32_t value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
    }
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

// 0 when every check held; the number of the failed check otherwise.
inline int RunLocationMemento(const SEditors& editors, const uint8_t* data, size_t size) {
  CBytes in(data, size);
  fenk::IBrowserView* view = editors.document->GetBrowserView();
  if (view == nullptr) return 1;
  const int64_t length = static_cast<int64_t>(
      editors.document->GetBrowserModel()->GetBrowserDocument()->GetTextLength());
  CValuesMemento memento;
  for (const char16_t* key : {u"AnchorPosition", u"SelectionPosition", u"ZoomFactor", u"XPos",
                              u"YPos", u"FitToWidthMode"}) {
    if ((in.Byte() & 1) != 0) memento.integers[key] = in.Value(length);
  }
  const uint8_t kind = in.Byte() % 5;
  appframework::IEditorPart* editor =
      kind == 0   ? static_cast<appframework::IEditorPart*>(editors.document)
      : kind == 2 ? static_cast<appframework::IEditorPart*>(editors.multimedia)
      : kind == 4 ? static_cast<appframework::IEditorPart*>(editors.picture)
                  : static_cast<appframework::IEditorPart*>(editors.video);
  auto* provider = dynamic_cast<appframework::INavigationLocationProvider*>(editor);
  sgutil::TMngPointer<appframework::INavigationLocation> location =
      kind == 3 ? sgutil::TMngPointer<appframework::INavigationLocation>(
                      new CHTMLBrowserNavigationLocation(editor, editor->GetPartName()))
                : provider->CreateNavigationLocation();
  const sgutil::TMngPointer<appframework::INavigationLocation> other =
      provider->CreateNavigationLocation();
  if ((in.Byte() & 1) != 0)
    view->SetSelection(0, static_cast<int32_t>(length > 0 ? length - 1 : 0), false, false);

  // As the history keeps a place it let go of, and brings it back.
  location->ReleaseState();
  location->RestoreState(&memento);
  location->SetInput(editor->GetEditorInput());
  location->RestoreLocation();
  int result = 0;
  int32_t anchor = -5;
  int32_t caret = -5;
  view->GetSelection(anchor, caret);
  if (anchor < 0 || caret < 0 || anchor > length || caret > length) result = 2;

  // Saved again, the place reads back the same.
  CValuesMemento saved;
  location->SaveState(&saved);
  CValuesMemento again;
  location->SaveState(&again);
  if (saved.integers != again.integers) result = 3;
  if (kind == 0) {
    const auto* place = dynamic_cast<CBrowserNavigationLocation*>(location.Get());
    if (place == nullptr || saved.integers[u"AnchorPosition"] != place->GetAnchor()) result = 4;
  } else if (kind == 4) {
    // Zoom factors of 0.15 to 32, as 1024ths.
    const int32_t zoom = saved.integers[u"ZoomFactor"];
    if (zoom < 153 || zoom > 32 * 1024) result = 7;
  } else if (!saved.integers.empty()) {
    result = 5;
  }
  const bool merged = location->MergeInto(other.Get());
  if ((kind == 1 || kind == 2) && merged) result = 6;
  location->Dispose();
  other->Dispose();
  return result;
}

}  // namespace researchbrowserplugin::locationfuzzing
