// The page's saved state: the layout of every perspective it built, kept
// below "perspectives" in the instance scope's "WorkbenchPreferences" node.
// docs/formats/page-state.md describes the tree. The tree is user-editable,
// so the reader takes nothing on trust: entries are read in the order of
// their numbers, not the node's, each view is added once, and a value of
// the wrong kind reads as its default.

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>

#include "appframework/layout/editorsashcontainer.h"
#include "appframework/layout/layouttree.h"
#include "appframework/layout/partplaceholder.h"
#include "appframework/layout/viewsashcontainer.h"
#include "appframework/layout/viewstack.h"
#include "appframework/nativewindow/profilememento.h"
#include "appframework/perspectives/iviewlayout.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/presentations/ipresentablepart.h"
#include "appframework/workbench/pagelayouthost.h"
#include "appframework/workbench/workbenchpage.h"
#include "sgutil/core/exception.h"

namespace appframework::internal {

namespace {

// Turns the page's built perspectives into a tree of preference nodes and back again. SaveState
// deletes the old tree, then walks m_perspectives; for each perspective SaveViewStacks names the
// shown views and SaveLayout places the views and placeholders. RestoreState reads the same tree,
// joins the view, info and viewLayoutRec entries by view id, and fills m_perspectives with new
// CPerspectiveImpl objects. Both directions share key spellings, the numbering of names and the
// rule that the first info entry for a view counts, so a change on one side needs its match on the
// other. Both also use m_layoutHost, which has to exist before either runs.
constexpr char16_t kPageStateNode[] = u"WorkbenchPreferences";
constexpr char16_t kPageStatePerspectives[] = u"perspectives";
// Marks the info entry that stands for the editor area; RestoreState compares against this same
// constant to skip the entry, since the area is not a view to be added.
constexpr char16_t kPageStateEditorArea[] = u"org.eclipse.ui.editorss";
// Compared with != on reading, so the stored float has to come back exactly as it was put. A new
// value here makes the reader ignore trees saved under the old one.
constexpr float kPageStateVersion = 0.01f;
// SaveLayout swaps these two values in a right-to-left layout; other relationship values are
// written as they are.
constexpr int32_t kPageStateRelationshipLeft = 1;
constexpr int32_t kPageStateRelationshipRight = 2;

// The scope object is a temporary that ends with this statement while callers go on using the
// node, so the node belongs to the preferences and is not deleted here. The result can be null,
// and each caller tests for that before using it.
IEclipsePreferences* PageStateRoot() { return CInstanceScope().GetNode(kPageStateNode); }

// The number is not padded, so by text "view10" sorts before "view2"; that is why the reader sorts
// by value. Decimal digits are plain ASCII, which makes widening them one by one correct.
std::u16string PageStateNumber(size_t number) {
  const std::string digits = std::to_string(number);
  return std::u16string(digits.begin(), digits.end());
}

// Puts a value under a key whose part before the last "/" names the
// descendant node.
template <typename TPut>
void PageStatePut(IEclipsePreferences* root, const std::u16string& key, TPut put) {
  // With the key "perspectives/perspective0/descriptor/id" the node is
  // "perspectives/perspective0/descriptor" below the root and put receives "id". The callback runs
  // before this function returns, so callers may capture their locals by reference.
  const size_t slash = key.rfind(u'/');
  IEclipsePreferences* node =
      slash == std::u16string::npos ? root : root->Node(key.substr(0, slash));
  put(node, slash == std::u16string::npos ? key : key.substr(slash + 1));
}

// The number after the word, when the name is the word and decimal digits
// only; names of another shape are not ours.
std::optional<uint64_t> PageStateSuffix(const std::u16string& name, const std::u16string& word) {
  // The word alone, without a number, is refused too. Requiring digits after the word keeps apart
  // families with a common start: "viewLayoutRec0" is not taken for a "view" entry, because 'L'
  // follows the word.
  if (name.size() <= word.size() || name.compare(0, word.size(), word) != 0) return std::nullopt;
  // Nine digits give at most 999999999, so the sum below cannot overflow, however long a name
  // someone typed into the tree.
  if (name.size() - word.size() > 9) return std::nullopt;
  uint64_t value = 0;
  for (size_t i = word.size(); i < name.size(); ++i) {
    if (name[i] < u'0' || name[i] > u'9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(name[i] - u'0');
  }
  return value;
}

// The names that are the word and a number, in the order of the numbers.
std::vector<std::u16string> PageStateNamesInOrder(const std::vector<std::u16string>& names,
                                                  const std::u16string& word) {
  std::vector<std::pair<uint64_t, std::u16string>> numbered;
  for (const auto& name : names) {
    if (const auto number = PageStateSuffix(name, word)) numbered.emplace_back(*number, name);
  }
  // Names such as "view1" and "view01" give the same number; the stable sort leaves them in the
  // order the node listed them.
  std::stable_sort(numbered.begin(), numbered.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::u16string> ordered;
  for (auto& [number, name] : numbered) ordered.push_back(std::move(name));
  return ordered;
}

// Answers an empty id when the part is null, is no IPresentablePartReference or has no view
// reference. The writers store such an id as it is, and RestoreState passes over info entries
// whose part is empty.
std::u16string PageStateViewId(const sgutil::TMngPointer<IPresentablePart>& part) {
  auto* reference = dynamic_cast<IPresentablePartReference*>(part.Get());
  if (reference == nullptr || reference->GetViewReference().Get() == nullptr) return {};
  return reference->GetViewReference()->GetId();
}

// One placed view or placeholder, in the orientation of the screen; SaveLayout's write mirrors it
// if needed and spreads it over an info node and a viewLayoutRec node. The sizes stay unset when
// the stack has no parent node in the layout tree.
struct SPageStateEntry {
  std::u16string part;
  float ratio;
  int32_t relationship;
  std::u16string relative;
  std::optional<std::pair<int32_t, int32_t>> sizes;
  bool standalone;
  bool closeable;
};

}  // namespace

// Tests for the node before asking for it, so that nothing is removed when there is nothing saved.
// SaveState calls this twice: before writing, and again to discard a tree whose writing failed.
// RestoreState takes a missing node as nothing to restore.
void CWorkbenchPage::RemoveSavedPerspectives() {
  IEclipsePreferences* root = PageStateRoot();
  if (root != nullptr && root->NodeExists(kPageStatePerspectives))
    root->Node(kPageStatePerspectives)->RemoveNode();
}

sgutil::TMngPointer<IMemento> CWorkbenchPage::CreateProfileMemento() {
  return sgutil::TMngPointer<IMemento>(new ext::win32::CProfileMemento(u""));
}

// Handles sgutil::CException itself, so a failure in the preferences does not reach the caller
// that way; exceptions of other types pass through. The old tree goes first because the new one
// may have fewer entries, and leftover higher numbers would be read as if they belonged to it.
void CWorkbenchPage::SaveState() {
  try {
    RemoveSavedPerspectives();
  } catch (const sgutil::CException&) {
    // Nothing is written over a tree that could not be removed, as old and new entries would mix.
    return;
  }
  try {
    IEclipsePreferences* root = PageStateRoot();
    if (root == nullptr) return;
    root->Sync();
    size_t number = 0;
    // The map is ordered by perspective id, so the numbers follow the ids and not the order in
    // which the perspectives were built. RestoreState finds a perspective by its descriptor/id,
    // never by its number.
    for (const auto& [id, perspective] : m_perspectives) {
      const std::u16string prefix = std::u16string(kPageStatePerspectives) + u"/perspective" +
                                    PageStateNumber(number++) + u"/";
      PageStatePut(root, prefix + u"version",
                   [](IEclipsePreferences* node, const std::u16string& key) {
                     node->PutFloat(key, kPageStateVersion);
                   });
      const bool editorArea = perspective->IsEditorAreaVisible();
      // RestoreState asks for this key in exactly this spelling; changed on one side only, the
      // setting would read as its default, true.
      PageStatePut(root, prefix + u"editorAreaVisble",
                   [editorArea](IEclipsePreferences* node, const std::u16string& key) {
                     node->PutBoolean(key, editorArea);
                   });
      // A named copy: structured bindings cannot be captured by every compiler.
      const std::u16string& perspectiveId = id;
      PageStatePut(root, prefix + u"descriptor/id",
                   [&perspectiveId](IEclipsePreferences* node, const std::u16string& key) {
                     node->Put(key, perspectiveId);
                   });
      SaveViewStacks(*perspective, prefix);
      SaveLayout(*perspective, prefix);
    }
  } catch (const sgutil::CException&) {
    // No half-written state: the next start builds its perspectives anew.
    try {
      RemoveSavedPerspectives();
    } catch (const sgutil::CException&) {
      // What is left is rebuilt at the next start.
    }
  }
}

// Walks the leaves of the layout tree and writes one numbered view node for each shown part.
// Placeholders do not appear here, which is how RestoreState tells a shown view from one that only
// keeps its place.
void CWorkbenchPage::SaveViewStacks(CPerspectiveImpl& perspective, const std::u16string& prefix) {
  IEclipsePreferences* root = PageStateRoot();
  auto* container = dynamic_cast<CPartSashContainer*>(perspective.GetViewSashContainer().Get());
  if (root == nullptr || container == nullptr) return;
  // The first shown view of every stack, then the other shown views: the
  // reader shows every view named here, and takes each stack's sash sizes
  // from its first view.
  size_t number = 0;
  // For a stack showing a1 and a2 and another showing b1, the first pass writes view0 = a1 and
  // view1 = b1, the second view2 = a2. The number runs on across both passes, so no name is used
  // twice. An empty stack adds nothing in either pass.
  for (const bool firsts : {true, false}) {
    for (CLayoutTreeIterator it(container->GetRoot()); *it != nullptr; ++it) {
      if (!it->IsLeaf()) continue;
      auto* stack = dynamic_cast<CViewStack*>(it->GetStack().Get());
      if (stack == nullptr) continue;
      const auto parts = stack->GetParts();
      for (size_t i = firsts ? 0 : 1;
           i < (firsts ? std::min<size_t>(1, parts.size()) : parts.size()); ++i) {
        const std::u16string id = PageStateViewId(parts[i]);
        PageStatePut(
            root, prefix + u"layout/mainWindow/view" + PageStateNumber(number++) + u"/id",
            [&id](IEclipsePreferences* node, const std::u16string& key) { node->Put(key, id); });
      }
    }
  }
}

// Goes through the container's children in order and writes an entry for each view and placeholder
// it keeps. The numbers preserve that order, and RestoreState adds the views in it. A shown
// stack's first view is written ahead of the stack's other entries, with the sizes of the parent
// node.
void CWorkbenchPage::SaveLayout(CPerspectiveImpl& perspective, const std::u16string& prefix) {
  IEclipsePreferences* root = PageStateRoot();
  auto* container = dynamic_cast<CViewSashContainer*>(perspective.GetViewSashContainer().Get());
  if (root == nullptr || container == nullptr) return;
  const bool rightToLeft = m_layoutHost->GetDefaultOrientation() == kOrientationRightToLeft;
  size_t number = 0;
  // Captures number by reference and advances it once per entry, so an info node and its
  // viewLayoutRec node carry the same number.
  const auto write = [&](const SPageStateEntry& entry) {
    const std::u16string info = prefix + u"layout/mainWindow/info" + PageStateNumber(number) + u"/";
    const std::u16string record =
        prefix + u"layout/mainWindow/viewLayoutRec" + PageStateNumber(number) + u"/";
    ++number;
    int32_t relationship = entry.relationship;
    float ratio = entry.ratio;
    auto sizes = entry.sizes;
    // The tree is kept in left-to-right terms. On a right-to-left page an entry with relationship
    // 1, ratio 0.25 and sizes 250 and 750 is saved as relationship 2, ratio 0.75 and sizes 750 and
    // 250. RestoreState swaps the sash sizes back when it sets them.
    if (rightToLeft) {
      if (relationship == kPageStateRelationshipLeft) {
        relationship = kPageStateRelationshipRight;
      } else if (relationship == kPageStateRelationshipRight) {
        relationship = kPageStateRelationshipLeft;
      }
      ratio = 1.0f - ratio;
      if (sizes) sizes = std::make_pair(sizes->second, sizes->first);
    }
    PageStatePut(root, info + u"part", [&](IEclipsePreferences* node, const std::u16string& key) {
      node->Put(key, entry.part);
    });
    PageStatePut(root, info + u"ratio", [&](IEclipsePreferences* node, const std::u16string& key) {
      node->PutFloat(key, ratio);
    });
    // These two keys hold sizes and not ratios, despite their names. When they are left out the
    // reader gets -1 for both and treats the entry as having no sizes.
    if (sizes) {
      PageStatePut(root, info + u"ratioLeft",
                   [&](IEclipsePreferences* node, const std::u16string& key) {
                     node->PutInt(key, sizes->first);
                   });
      PageStatePut(root, info + u"ratioRight",
                   [&](IEclipsePreferences* node, const std::u16string& key) {
                     node->PutInt(key, sizes->second);
                   });
    }
    PageStatePut(root, info + u"relationship",
                 [&](IEclipsePreferences* node, const std::u16string& key) {
                   node->PutInt(key, relationship);
                 });
    PageStatePut(root, info + u"relative",
                 [&](IEclipsePreferences* node, const std::u16string& key) {
                   node->Put(key, entry.relative);
                 });
    PageStatePut(root, record + u"id", [&](IEclipsePreferences* node, const std::u16string& key) {
      node->Put(key, entry.part);
    });
    PageStatePut(root, record + u"standalone",
                 [&](IEclipsePreferences* node, const std::u16string& key) {
                   node->PutBoolean(key, entry.standalone);
                 });
    PageStatePut(root, record + u"showTitle",
                 [&](IEclipsePreferences* node, const std::u16string& key) {
                   node->PutBoolean(key, !entry.standalone);
                 });
    PageStatePut(root, record + u"closeable",
                 [&](IEclipsePreferences* node, const std::u16string& key) {
                   node->PutBoolean(key, entry.closeable);
                 });
  };

  // Collects the ids shown first in the stacks handled so far, so that a placeholder of the same
  // view does not get another entry.
  std::set<std::u16string> written;
  for (const auto& child : container->GetChildren()) {
    // The editor area takes a number but gets no viewLayoutRec node. If it is the second entry
    // there is info1 but no viewLayoutRec1; the gap does no harm, as records are looked up by id.
    if (dynamic_cast<CEditorSashContainer*>(child.Get()) != nullptr) {
      PageStatePut(root, prefix + u"layout/mainWindow/info" + PageStateNumber(number++) + u"/part",
                   [](IEclipsePreferences* node, const std::u16string& key) {
                     node->Put(key, kPageStateEditorArea);
                   });
      continue;
    }
    auto* stack = dynamic_cast<CViewStack*>(child.Get());
    if (stack == nullptr) continue;
    // The sizes the stack itself remembers, as opposed to those of its parent node in the tree.
    // They go with the entries for parts and placeholders; values below 1 are written too, and the
    // reader then ignores the pair.
    const std::pair<int32_t, int32_t> own{stack->GetRememberedFirst(),
                                          stack->GetRememberedSecond()};
    const auto shown = stack->GetParts();
    if (!shown.empty()) {
      const std::u16string first = PageStateViewId(shown.front());
      written.insert(first);
      std::optional<std::pair<int32_t, int32_t>> parentSizes;
      // Finds the stack's leaf to read the sizes of the node that splits it from its neighbour. A
      // leaf that is the root has no parent, and the entry then goes out without sizes.
      for (CLayoutTreeIterator it(container->GetRoot()); *it != nullptr; ++it) {
        if (it->IsLeaf() && it->GetStack().Get() == stack) {
          if (CLayoutTreeNode* parent = it.GetParent())
            parentSizes = std::make_pair(parent->GetFirstSize(), parent->GetSecondSize());
          break;
        }
      }
      write({first, stack->GetRatio(), stack->GetRelationship(), stack->GetReferenceId(),
             parentSizes, stack->IsStandalone(), shown.front()->IsCloseable()});
    }
    std::set<std::u16string> local;
    // A first view that turns up again here gets a second entry, this time with the stack's own
    // sizes. The reader keeps the first entry for an id, so the parent's sizes written above win;
    // moving this loop ahead would lose them.
    for (const auto& part : stack->GetAllParts()) {
      const std::u16string id = PageStateViewId(part);
      local.insert(id);
      write({id, stack->GetRatio(), stack->GetRelationship(), stack->GetReferenceId(), own,
             stack->IsStandalone(), part->IsCloseable()});
    }
    for (const auto& placeholder : stack->GetPlaceholders()) {
      const std::u16string id = placeholder->GetId();
      // Skips a placeholder whose view is among this stack's parts or is the first shown view of
      // this stack or an earlier one.
      if (written.count(id) != 0 || local.count(id) != 0) continue;
      const sgutil::TMngPointer<IViewLayout> layout = perspective.GetViewLayout(id);
      // A view without a layout of its own in the perspective counts as closeable, the same
      // default the reader uses.
      write({id, placeholder->GetRatio(), placeholder->GetRelationship(),
             placeholder->GetReferenceId(), own, stack->IsStandalone(),
             layout.Get() == nullptr || layout->IsCloseable()});
    }
  }
}

// Builds each perspective completely before storing it, and catches nothing: an exception passes
// to the caller, leaving the perspectives restored so far in m_perspectives and the unfinished one
// out.
void CWorkbenchPage::RestoreState() {
  IEclipsePreferences* root = PageStateRoot();
  if (root == nullptr || !root->NodeExists(kPageStatePerspectives)) return;
  IEclipsePreferences* perspectives = root->Node(kPageStatePerspectives);
  const bool rightToLeft = m_layoutHost->GetDefaultOrientation() == kOrientationRightToLeft;
  for (const auto& name : PageStateNamesInOrder(perspectives->ChildrenNames(), u"perspective")) {
    IEclipsePreferences* node = perspectives->Node(name);
    // Ends the whole restore, not just this entry; perspectives already rebuilt stay. A missing
    // version reads as 0 and ends it as well.
    if (node->GetFloat(u"version", 0.0f) != kPageStateVersion) return;
    const std::u16string id = node->Node(u"descriptor")->Get(u"id", u"");
    // A perspective already in the map wins over the saved one, and of two saved entries with the
    // same id the first is used.
    if (id.empty() || m_perspectives.count(id) != 0) continue;
    sgutil::TMngPointer<IPerspectiveDescriptor> descriptor =
        ext::CPerspectiveRegistry::GetInstance()->FindPerspectiveWithId(id);
    // An id the registry does not know gets a bare descriptor carrying only that id, so its layout
    // is still rebuilt and, being in m_perspectives, is written again by the next SaveState.
    if (descriptor.Get() == nullptr) {
      descriptor =
          sgutil::TMngPointer<IPerspectiveDescriptor>(new CPerspectiveDescriptor(id, u"", u"", {}));
    }
    const bool editorArea = node->GetBoolean(u"editorAreaVisble", true);
    // Without a layout there is nothing to rebuild. The perspective stays out of m_perspectives,
    // so it is built anew when it is first used.
    if (!node->NodeExists(u"layout/mainWindow")) continue;
    IEclipsePreferences* layout = node->Node(u"layout/mainWindow");
    const std::vector<std::u16string> names = layout->ChildrenNames();
    if (names.empty()) continue;

    const sgutil::TMngPointer<CPerspectiveImpl> perspective(
        new CPerspectiveImpl(descriptor, m_layoutHost.get()));
    perspective->SetEditorAreaVisible(editorArea);

    // The defaults serve an info entry whose part has no record: an ordinary, closeable view. Its
    // showTitle is then not consulted, since only standalone views use it.
    struct SRecord {
      bool standalone = false;
      bool showTitle = false;
      bool closeable = true;
    };
    std::map<std::u16string, SRecord> records;
    std::set<std::u16string> shownIds;
    std::vector<std::u16string> firstShown;  // in the order of the stacks
    for (const auto& recordName : PageStateNamesInOrder(names, u"viewLayoutRec")) {
      IEclipsePreferences* record = layout->Node(recordName);
      // Assigning lets the last record for an id win, whereas the first info entry wins below.
      // SaveLayout may write two records for a stack's first view.
      records[record->Get(u"id", u"")] = {record->GetBoolean(u"standalone", false),
                                          record->GetBoolean(u"showTitle", true),
                                          record->GetBoolean(u"closeable", true)};
    }
    for (const auto& viewName : PageStateNamesInOrder(names, u"view")) {
      const std::u16string viewId = layout->Node(viewName)->Get(u"id", u"");
      if (shownIds.insert(viewId).second) firstShown.push_back(viewId);
    }

    const std::vector<std::u16string> infos = PageStateNamesInOrder(names, u"info");
    std::set<std::u16string> added;
    // The sizes of each shown stack's parent node: those of the first entry
    // of the stack's first view.
    std::map<std::u16string, std::pair<int32_t, int32_t>> parentSizes;
    for (const auto& infoName : infos) {
      IEclipsePreferences* info = layout->Node(infoName);
      const std::u16string part = info->Get(u"part", u"");
      if (part.empty() || part == kPageStateEditorArea) continue;
      // Adds a view once even though the tree may name it several times, and fixes which entry
      // supplies its place and sizes: the lowest numbered.
      if (!added.insert(part).second) continue;
      const float ratio = info->GetFloat(u"ratio", 0.0f);
      const int32_t left = info->GetInt(u"ratioLeft", -1);
      const int32_t right = info->GetInt(u"ratioRight", -1);
      const int32_t relationship = info->GetInt(u"relationship", 0);
      const std::u16string relative = info->Get(u"relative", u"");
      const auto found = records.find(part);
      const SRecord record = found != records.end() ? found->second : SRecord{};
      const bool shown = shownIds.count(part) != 0;
      // Both sizes must be at least 1. An absent key (-1), a zero or a single valid size makes the
      // view or placeholder go in without sizes.
      const bool withSizes = left >= 1 && right >= 1;
      if (shown) {
        if (parentSizes.count(part) == 0 && withSizes) parentSizes[part] = {left, right};
        if (record.standalone) {
          perspective->AddStandaloneView(part, record.showTitle, relationship, ratio, relative);
        } else {
          perspective->AddView(part, relationship, ratio, relative);
        }
        if (!record.closeable) {
          const sgutil::TMngPointer<IViewLayout> viewLayout = perspective->GetViewLayout(part);
          if (viewLayout.Get() != nullptr) viewLayout->SetCloseable(false);
        }
      } else if (record.standalone) {
        if (withSizes) {
          perspective->AddStandaloneViewPlaceholder(part, relationship, ratio, relative,
                                                    record.showTitle, left, right);
        } else {
          perspective->AddStandaloneViewPlaceholder(part, relationship, ratio, relative,
                                                    record.showTitle);
        }
      } else if (withSizes) {
        perspective->AddPlaceholder(part, relationship, ratio, relative, left, right);
      } else {
        perspective->AddPlaceholder(part, relationship, ratio, relative);
      }
    }

    // Runs once the views and placeholders are all in, because the node to be sized is the stack's
    // parent in the finished tree.
    if (auto* container =
            dynamic_cast<CPartSashContainer*>(perspective->GetViewSashContainer().Get())) {
      // A stack's first view comes first; its other views leave its node
      // as that one set it.
      std::set<CViewStack*> sized;
      // With firstShown a1, b1, a2 and a1 and a2 in one stack, a1 sizes that stack's parent; a2
      // later finds the stack already in sized and stops. Taking a2 first would put the stack's
      // own remembered sizes on the node.
      for (const auto& viewId : firstShown) {
        const auto sizes = parentSizes.find(viewId);
        if (sizes == parentSizes.end()) continue;
        for (CLayoutTreeIterator it(container->GetRoot()); *it != nullptr; ++it) {
          auto* stack = it->IsLeaf() ? dynamic_cast<CViewStack*>(it->GetStack().Get()) : nullptr;
          if (stack == nullptr || !stack->ContainsPartWithId(viewId)) continue;
          if (!sized.insert(stack).second) break;
          // A stack that is the only leaf has no parent and nothing to size.
          if (CLayoutTreeNode* parent = it.GetParent()) {
            if (rightToLeft) {
              parent->SetSashSizes(sizes->second.second, sizes->second.first);
            } else {
              parent->SetSashSizes(sizes->second.first, sizes->second.second);
            }
          }
          break;
        }
      }
    }
    perspective->ShowLayout(false);
    // Stored last and still hidden, so the map receives only perspectives whose layout is
    // complete.
    m_perspectives[id] = perspective;
  }
}

}  // namespace appframework::internal
