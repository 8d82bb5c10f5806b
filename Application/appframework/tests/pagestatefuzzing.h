#pragma once
// The body of the fuzz target testing/fuzz/pagestate_fuzz.cpp, kept here so that
// the tests run it over their seeds: a page's saved state of random shape
// written into the instance scope, then a page opened from it with the
// restore flag, which rebuilds the perspectives from it, and closed again.
// The tree has the writer's shape (perspective nodes, numbered view, info
// and record entries) with values the input picks: ids from a small pool
// (registered, unknown, empty, the editor area), any ratio, relationship
// and sizes, values of the wrong kind, entries repeated or missing. The
// caller holds a registry sandbox; nothing may crash, hang or leak.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "appframework/parts/viewpart.h"
#include "appframework/perspectives/ipagelayout.h"
#include "appframework/perspectives/perspectivedescriptor.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/preferences/dynamicinstantiator.h"
#include "appframework/preferences/preferencesservice.h"
#include "appframework/preferences/product.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindowconfigurer.h"
#include "appframework/workbench/platformui.h"
#include "appframework/workbench/workbench.h"
#include "appframework/workbench/workbenchadvisor.h"
#include "appframework/workbench/workbenchpage.h"
#include "appframework/workbench/workbenchwindow.h"
#include "platform/system/registry.h"
#include "sgutil/core/exception.h"

namespace appframework::fuzzing {

inline constexpr char16_t kPageStateFuzzPerspective[] = u"f.pagestate.perspective";
inline constexpr char16_t kPageStateFuzzViewA[] = u"f.pagestate.a";
inline constexpr char16_t kPageStateFuzzViewB[] = u"f.pagestate.b";
inline constexpr char16_t kPageStateFuzzViewC[] = u"f.pagestate.c";

// A view without a window of its own.
class CPageStateFuzzView : public CViewPart {
 public:
  void CreatePartControl(ext::win32::CWin32Composite*) override {}
  void SetFocus() override {}
};

// View A left of the editor area, B beside it, C as a place below.
class CPageStateFuzzPerspective : public IPerspectiveFactory {
 public:
  void CreateInitialLayout(IPageLayout* layout) override {
    layout->AddView(kPageStateFuzzViewA, kLayoutLeft, 0.3f, layout->GetEditorArea());
    layout->AddView(kPageStateFuzzViewB, kLayoutBottom, 0.5f, kPageStateFuzzViewA);
    layout->AddPlaceholder(kPageStateFuzzViewC, kLayoutBottom, 0.8f, layout->GetEditorArea());
  }
};

class CPageStateFuzzAdvisor : public CWorkbenchAdvisor {
 public:
  std::u16string GetInitialWindowPerspectiveId() override { return kPageStateFuzzPerspective; }
  void Initialize(const sgutil::TMngPointer<IWorkbenchConfigurer>& configurer) override {
    configurer->SetSaveAndRestore(true);
  }
  bool PreShutdown() override { return false; }
};

// The product whose instance scope holds the state (the tests' product, if
// one is registered already), the views and the perspective; once per
// process.
inline void RegisterPageStateFuzzParts() {
  auto* products = ext::CProductExtensions::GetInstance();
  if (products->GetProducts().empty()) {
    products->AddProduct(sgutil::TMngPointer<IProduct>(new ext::CProduct(
        u"T.product", u"T", u"T.application", u"",
        {{u"InstancePreferencesProfileKey", u"Software\\T\\Preferences"},
         {u"ConfigurationPreferencesProfileKey", u"Software\\T\\Configuration\\Preferences"}})));
  }
  auto* parts = ext::CWorkbenchPartExtensions::GetInstance();
  if (!parts->GetName(kPageStateFuzzViewA).empty()) return;
  for (const char16_t* id : {kPageStateFuzzViewA, kPageStateFuzzViewB, kPageStateFuzzViewC}) {
    parts->RegisterPart(
        id, u"View", u"",
        ext::CWorkbenchPartExtensions::Instantiator(
            new ext::TDynamicInstantiatorImpl<CPageStateFuzzView, IWorkbenchPart>()));
  }
  ext::CPerspectiveRegistry::GetInstance()->RegisterPerspective(
      kPageStateFuzzPerspective, u"Fuzz", u"", {},
      sgutil::TMngPointer<ext::TDynamicInstantiator<IPerspectiveFactory>>(
          new ext::TDynamicInstantiatorImpl<CPageStateFuzzPerspective, IPerspectiveFactory>()));
}

// Takes the input byte by byte; past its end every byte is 0.
class CPageStateFuzzInput {
 public:
  CPageStateFuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool AtEnd() const { return m_at >= m_size; }
  uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  uint32_t Word() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | Byte();
    return value;
  }
  std::u16string Number(uint8_t pick) {
    // Mostly small numbers, sometimes a large one, a leading zero or a sign.
    switch (pick % 8) {
      case 0:
        return u"";
      case 1:
        return u"07";
      case 2:
        return u"999999999";
      case 3:
        return u"-1";
      default: {
        const std::string digits = std::to_string(pick % 5);
        return std::u16string(digits.begin(), digits.end());
      }
    }
  }
  std::u16string Id() {
    switch (Byte() % 10) {
      case 0:
        return u"";
      case 1:
        return u"org.eclipse.ui.editorss";
      case 2:
        return u"no.such.view";
      case 3:
        return kPageStateFuzzViewA;
      case 4:
        return kPageStateFuzzViewB;
      case 5:
        return kPageStateFuzzViewC;
      case 6:
        return kPageStateFuzzPerspective;
      case 7:
        return u"f.pagestate.unknown.perspective";
      case 8:
        return kPageStateFuzzViewA;
      default: {
        std::u16string text;
        for (uint8_t length = Byte() % 12; length > 0; --length)
          text += static_cast<char16_t>(Byte());
        return text;
      }
    }
  }
  float Ratio() {
    switch (Byte() % 8) {
      case 0:
        return 0.0f;
      case 1:
        return 0.5f;
      case 2:
        return 1.0f;
      case 3:
        return -0.25f;
      case 4:
        return 1e30f;
      case 5:
        return std::numeric_limits<float>::quiet_NaN();
      case 6:
        return std::numeric_limits<float>::infinity();
      default: {
        const uint32_t bits = Word();
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
    }
  }
  int32_t Int() {
    switch (Byte() % 8) {
      case 0:
        return -1;
      case 1:
        return 0;
      case 2:
        return std::numeric_limits<int32_t>::max();
      case 3:
        return std::numeric_limits<int32_t>::min();
      case 4:
        return static_cast<int32_t>(Word());
      default:
        return static_cast<int32_t>(Byte() % 8);  // the relationships and small sizes
    }
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

// A value of the key's kind, of another kind, or none, as the input picks.
inline void PutPageStateFuzzValue(IEclipsePreferences* node, const std::u16string& key, char kind,
                                  CPageStateFuzzInput& input) {
  const uint8_t pick = input.Byte();
  if (pick % 8 == 0) return;                             // missing
  if (pick % 8 == 1) return node->Put(key, input.Id());  // a text
  if (pick % 8 == 2) return node->PutInt(key, input.Int());
  if (pick % 8 == 3) return node->PutBoolean(key, (pick & 0x10) != 0);
  switch (kind) {
    case 's':
      return node->Put(key, input.Id());
    case 'f':
      return node->PutFloat(key, input.Ratio());
    case 'i':
      return node->PutInt(key, input.Int());
    default:
      return node->PutBoolean(key, (pick & 0x10) != 0);
  }
}

// Writes the state the input describes: up to four perspectives, each with
// a version, a descriptor and up to 24 layout entries.
inline void WritePageStateFuzzTree(IEclipsePreferences* perspectives, CPageStateFuzzInput& input) {
  for (uint8_t perspectiveCount = input.Byte() % 5; perspectiveCount > 0 && !input.AtEnd();
       --perspectiveCount) {
    const uint8_t naming = input.Byte();
    IEclipsePreferences* perspective = perspectives->Node(
        (naming & 0x80) != 0 ? u"perspectiveX" : u"perspective" + input.Number(naming));
    const uint8_t version = input.Byte() % 6;
    if (version < 4) {
      perspective->PutFloat(u"version", 0.01f);
    } else if (version == 4) {
      perspective->PutFloat(u"version", input.Ratio());
    } else {
      perspective->Put(u"version", u"0.01");
    }
    PutPageStateFuzzValue(perspective, u"editorAreaVisble", 'b', input);
    if (input.Byte() % 4 != 0)
      PutPageStateFuzzValue(perspective->Node(u"descriptor"), u"id", 's', input);
    for (uint8_t entries = input.Byte() % 25; entries > 0 && !input.AtEnd(); --entries) {
      const uint8_t shape = input.Byte();
      const std::u16string number = input.Number(input.Byte());
      const std::u16string path = u"layout/mainWindow/";
      switch (shape % 4) {
        case 0:
          PutPageStateFuzzValue(perspective->Node(path + u"view" + number), u"id", 's', input);
          break;
        case 1: {
          IEclipsePreferences* info = perspective->Node(path + u"info" + number);
          PutPageStateFuzzValue(info, u"part", 's', input);
          PutPageStateFuzzValue(info, u"ratio", 'f', input);
          PutPageStateFuzzValue(info, u"ratioLeft", 'i', input);
          PutPageStateFuzzValue(info, u"ratioRight", 'i', input);
          PutPageStateFuzzValue(info, u"relationship", 'i', input);
          PutPageStateFuzzValue(info, u"relative", 's', input);
          break;
        }
        case 2: {
          IEclipsePreferences* record = perspective->Node(path + u"viewLayoutRec" + number);
          PutPageStateFuzzValue(record, u"id", 's', input);
          PutPageStateFuzzValue(record, u"standalone", 'b', input);
          PutPageStateFuzzValue(record, u"showTitle", 'b', input);
          PutPageStateFuzzValue(record, u"closeable", 'b', input);
          break;
        }
        default:
          // A name of another shape.
          PutPageStateFuzzValue(perspective->Node(path + u"other" + number), u"part", 's', input);
          break;
      }
    }
  }
}

// Restores pages from the states inputs describe, on one workbench: its
// start, with its window, cost more than the restore itself, so it starts
// once and a page is closed and opened for each input, as the workbench
// opens its first page from the saved state. The caller holds a registry
// sandbox for the object's life; one object at a time.
class CPageStateFuzzer {
 public:
  // Starts the workbench on no saved state. Traps when it opens no window
  // with a page: then no input would reach a restore.
  CPageStateFuzzer() {
    RegisterPageStateFuzzParts();
    RemoveState();
    CPlatformUI::CreateWorkbench(nullptr, m_advisor);
    m_workbench = CPlatformUI::GetWorkbench();
    if (Window() == nullptr || Page() == nullptr) __builtin_trap();
  }
  CPageStateFuzzer(const CPageStateFuzzer&) = delete;
  CPageStateFuzzer& operator=(const CPageStateFuzzer&) = delete;
  // Ends the workbench as the program does: the last page writes its layout.
  ~CPageStateFuzzer() {
    if (CPlatformUI::GetWorkbench().Get() != nullptr) CPlatformUI::Shutdown(m_advisor);
    m_workbench = {};
    CPlatformUI::ReleaseForNextTest();
    internal::CPreferencesService::ReleaseForNextTest();
  }

  // Closes the page, puts the input's state in its place and opens a page
  // from that state as the program opens its first page. The close only
  // makes room for the next page: what it would write (the whole layout,
  // about a hundred values, and the preference store) is removed again
  // before any restore reads it, so saving is off for the close, as it is
  // in a workbench that does not save, and on again for the restore.
  void Restore(const uint8_t* data, size_t size) {
    internal::CWorkbenchWindow* window = Window();
    if (internal::CWorkbenchPage* page = Page()) {
      const sgutil::TMngPointer<IWorkbenchConfigurer> configurer =
          m_advisor->GetWorkbenchConfigurer();
      if (configurer.Get() == nullptr) __builtin_trap();
      configurer->SetSaveAndRestore(false);
      page->CloseUnrefused(false);
      configurer->SetSaveAndRestore(true);
      // The closed page lets go of the window's page composite before the
      // next page takes it, not when it is released after that.
      page->ForgetComposite();
    }
    {
      // The input's tree is many small writes, as a page's save is: one
      // lock of the store for all of them.
      const platform::RegistryWriteBurst burst(platform::kRegistryUser);
      RemoveState();
      CPageStateFuzzInput input(data, size);
      WritePageStateFuzzTree(Root()->Node(u"perspectives"), input);
    }
    window->RestorePage(kPageStateFuzzPerspective, nullptr);
  }

 private:
  static IEclipsePreferences* Root() {
    IEclipsePreferences* root = CInstanceScope().GetNode(u"WorkbenchPreferences");
    if (root == nullptr) __builtin_trap();
    return root;
  }
  static void RemoveState() {
    IEclipsePreferences* root = Root();
    if (root->NodeExists(u"perspectives")) root->Node(u"perspectives")->RemoveNode();
  }
  internal::CWorkbenchWindow* Window() const {
    auto* workbench = dynamic_cast<internal::CWorkbench*>(m_workbench.Get());
    if (workbench == nullptr || workbench->GetWorkbenchWindows().empty()) return nullptr;
    return workbench->GetWorkbenchWindows().front().Get();
  }
  internal::CWorkbenchPage* Page() const {
    internal::CWorkbenchWindow* window = Window();
    return window != nullptr
               ? dynamic_cast<internal::CWorkbenchPage*>(window->GetActivePage().Get())
               : nullptr;
  }

  const sgutil::TMngPointer<CWorkbenchAdvisor> m_advisor{new CPageStateFuzzAdvisor()};
  sgutil::TMngPointer<IWorkbench> m_workbench;
};

}  // namespace appframework::fuzzing
