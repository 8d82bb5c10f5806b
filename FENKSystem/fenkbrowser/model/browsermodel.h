#pragma once
// The browser model: what a document view shows. It bundles the browser
// document, the coloured ranges laid over its text (text adornments: search
// hits, markup, highlights), the graphics anchored at text positions
// (graphic adornments) and the source of the text links, and tells its
// listeners when the adornments change. Adaptors that wrap a model forward
// to it; listeners and adornments always live in the innermost model.
//
// Positions are byte offsets (two bytes a code), compared unsigned; a range
// given as start and length is [start, start + length), its end computed
// without wrapping and held at 0xFFFFFFFF at most. Used by the user-interface
// thread only; notification is synchronous, and a listener removed while
// listeners are being told is not told any more.

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "fenkbrowser/model/browserdocument.h"
#include "fenkbrowser/model/graphicadornment.h"
#include "fenkbrowser/model/textlink.h"
#include "sggui/color.h"
#include "sgutil/core/collection.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

struct CTextAdornment {
  uint32_t start = 0;
  uint32_t end = 0;
  sggui::CColorPair colors;
};

// Placement of a graphic: block above the paragraph's first line, float at
// the left or at the right of the first lines, block below the paragraph.
enum EGraphicKind : uint32_t {
  kGraphicAbove = 0,
  kGraphicFloatLeft = 1,
  kGraphicFloatRight = 2,
  kGraphicBelow = 3
};
// Alignment: none (left), centred, right-aligned, full width, against the text.
enum EGraphicAlignment : uint32_t {
  kAlignNone = 0,
  kAlignCentre = 1,
  kAlignRight = 2,
  kAlignFull = 3,
  kAlignFloat = 4,
};

// One graphic of a model, copied by value; the entry holds one reference to
// its adornment. Keyed by (Position, Kind, Alignment).
struct CGraphicAdornmentEntry {
  sgutil::TMngPointer<IGraphicAdornment> Adornment;
  // Handed back to listeners of graphic events.
  int32_t Id = 0;
  // Where the layout places the graphic: a paragraph start.
  uint32_t Position = 0;
  // The start and end a graphic-only visible object of a kind other than 0
  // reports.
  uint32_t TextPosition = 0;
  uint32_t Kind = kGraphicAbove;
  uint32_t Alignment = kAlignNone;
  // The fraction of the available width the graphic may take (0: natural
  // size); the second value is carried along.
  double Scale[2] = {0.0, 0.0};
  bool KeepAspectRatio = true;

  static bool IsLess(const CGraphicAdornmentEntry& a, const CGraphicAdornmentEntry& b) {
    if (a.Position != b.Position) return a.Position < b.Position;
    if (a.Kind != b.Kind) return a.Kind < b.Kind;
    return a.Alignment < b.Alignment;
  }
  struct Less {
    bool operator()(const CGraphicAdornmentEntry& a, const CGraphicAdornmentEntry& b) const {
      return IsLess(a, b);
    }
  };
};

using CGraphicAdornmentSet = std::set<CGraphicAdornmentEntry, CGraphicAdornmentEntry::Less>;

class ITextAdornmentChangedListener {
 public:
  virtual ~ITextAdornmentChangedListener() = default;
  virtual void TextAdornmentsChanged() = 0;
};

class IGraphicAdornmentsChangedListener {
 public:
  virtual ~IGraphicAdornmentsChangedListener() = default;
  virtual void GraphicAdornmentsChanged() = 0;
};

// Told by the views when their selection changed.
class ISelectionChangedListener {
 public:
  virtual ~ISelectionChangedListener() = default;
  virtual void SelectionChanged() = 0;
};

class IBrowserModel {
 public:
  virtual ~IBrowserModel() = default;
  // Listeners are not owned; one added twice is told twice.
  virtual void AddTextAdornmentChangedListener(ITextAdornmentChangedListener* listener) = 0;
  virtual void RemoveTextAdornmentChangedListener(ITextAdornmentChangedListener* listener) = 0;
  // Owned by the model.
  virtual IBrowserDocument* GetBrowserDocument() = 0;
  virtual int32_t GetTextAdornmentCount() = 0;
  // The adornment of an index below the count; another index leaves the
  // outputs as they are.
  virtual void GetTextAdornment(int32_t index, sggui::CColorPair& colors, uint32_t (&range)[2]) = 0;
  // The first adornment starting at or after the position, -1 when none.
  virtual int32_t FindTextAdornment(uint32_t position) = 0;
  // Replaces whatever lies in the range by one adornment; tells the
  // listeners twice (the removal, then the addition). An empty range adds
  // nothing.
  virtual void AddTextAdornment(const sggui::CColorPair& colors, uint32_t start,
                                uint32_t length) = 0;
  // Cuts the range out of the adornments; tells the listeners once, also
  // when nothing was there.
  virtual void RemoveTextAdornments(uint32_t start, uint32_t length) = 0;
  // The whole adornments that overlap the range, in order; none for an
  // empty range.
  virtual void GetTextAdornmentsInRange(uint32_t start, uint32_t length,
                                        std::vector<CTextAdornment>& out) = 0;
  // The links to show; an adaptor may show other links than its model.
  virtual ITextLinkProvider* GetTextLinkProvider() = 0;
  // The links of the innermost model.
  virtual ITextLinkProvider* GetBaseTextLinkProvider() = 0;
  // Inserts the entry unless one of its key is there; tells the graphic
  // listeners only when it inserted.
  virtual void AddGraphicAdornment(const CGraphicAdornmentEntry& entry) = 0;
  // Erases the entry of the key, if any; tells nobody.
  virtual void RemoveGraphicAdornment(uint32_t position, uint32_t kind, uint32_t alignment) = 0;
  // Tells the graphic listeners when there was anything to remove.
  virtual void RemoveAllGraphicAdornments() = 0;
  // Adds every entry anchored at the position to the output (which is not
  // cleared first).
  virtual void GetGraphicAdornmentsAt(uint32_t position, CGraphicAdornmentSet& out) = 0;
  virtual void AddGraphicAdornmentsChangedListener(IGraphicAdornmentsChangedListener* listener) = 0;
  virtual void RemoveGraphicAdornmentsChangedListener(
      IGraphicAdornmentsChangedListener* listener) = 0;
  // Whether an entry is anchored in [from, to).
  virtual bool HasGraphicAdornmentIn(uint32_t from, uint32_t to) = 0;
};

class CBrowserModel : public IBrowserModel {
 public:
  using TextListeners = sgutil::TCollection<ITextAdornmentChangedListener>;
  using GraphicListeners = sgutil::TCollection<IGraphicAdornmentsChangedListener>;

  class TextAdornmentsChangedFirer : public TextListeners::Functor {
   public:
    void operator()(ITextAdornmentChangedListener* listener) const override {
      listener->TextAdornmentsChanged();
    }
  };
  class GraphicAdornmentsChangedFirer : public GraphicListeners::Functor {
   public:
    void operator()(IGraphicAdornmentsChangedListener* listener) const override {
      listener->GraphicAdornmentsChanged();
    }
  };

  CBrowserModel(sgutil::TMngPointer<IBrowserDocument> document,
                sgutil::TMngPointer<ITextLinkProvider> links);
  CBrowserModel(const CBrowserModel&) = delete;
  CBrowserModel& operator=(const CBrowserModel&) = delete;
  ~CBrowserModel() override;

  void AddTextAdornmentChangedListener(ITextAdornmentChangedListener* listener) override {
    m_textListeners.Add(listener);
  }
  void RemoveTextAdornmentChangedListener(ITextAdornmentChangedListener* listener) override {
    m_textListeners.Remove(listener);
  }
  IBrowserDocument* GetBrowserDocument() override { return m_document.Get(); }
  int32_t GetTextAdornmentCount() override { return static_cast<int32_t>(m_textAdornments.size()); }
  void GetTextAdornment(int32_t index, sggui::CColorPair& colors, uint32_t (&range)[2]) override;
  int32_t FindTextAdornment(uint32_t position) override;
  void AddTextAdornment(const sggui::CColorPair& colors, uint32_t start, uint32_t length) override;
  void RemoveTextAdornments(uint32_t start, uint32_t length) override;
  void GetTextAdornmentsInRange(uint32_t start, uint32_t length,
                                std::vector<CTextAdornment>& out) override;
  ITextLinkProvider* GetTextLinkProvider() override { return m_links.Get(); }
  ITextLinkProvider* GetBaseTextLinkProvider() override { return m_links.Get(); }
  void AddGraphicAdornment(const CGraphicAdornmentEntry& entry) override;
  void RemoveGraphicAdornment(uint32_t position, uint32_t kind, uint32_t alignment) override;
  void RemoveAllGraphicAdornments() override;
  void GetGraphicAdornmentsAt(uint32_t position, CGraphicAdornmentSet& out) override;
  void AddGraphicAdornmentsChangedListener(IGraphicAdornmentsChangedListener* listener) override {
    m_graphicListeners.Add(listener);
  }
  void RemoveGraphicAdornmentsChangedListener(
      IGraphicAdornmentsChangedListener* listener) override {
    m_graphicListeners.Remove(listener);
  }
  bool HasGraphicAdornmentIn(uint32_t from, uint32_t to) override;

 private:
  // Members in this order so that destruction releases the provider, the
  // graphics, the adornments and last the document.
  sgutil::TMngPointer<IBrowserDocument> m_document;
  TextListeners m_textListeners;
  // Keyed by start; the adornments do not overlap, so their ends are in
  // order too. Adding in any order costs a search and a node.
  std::map<uint32_t, CTextAdornment> m_textAdornments;
  // The adornments in order, for the queries by index; rebuilt on the first
  // such query after a change.
  const std::vector<CTextAdornment>& Indexed();
  // Cuts [start, start + length) out of the adornments without telling
  // anyone; answers the first adornment starting at or after the range's
  // end, where one starting at start belongs.
  std::map<uint32_t, CTextAdornment>::iterator CutOut(uint32_t start, uint32_t length);
  // Counts the changes to the adornments.
  uint64_t m_changes = 0;
  std::vector<CTextAdornment> m_indexed;
  bool m_indexedValid = true;
  GraphicListeners m_graphicListeners;
  CGraphicAdornmentSet m_graphics;
  sgutil::TMngPointer<ITextLinkProvider> m_links;
};

// Forwards every operation to the model it wraps (shared); adaptors derive
// from it and change what they show differently.
class CForwardingBrowserModel : public IBrowserModel {
 public:
  explicit CForwardingBrowserModel(sgutil::TMngPointer<IBrowserModel> model)
      : m_model(std::move(model)) {}

  void AddTextAdornmentChangedListener(ITextAdornmentChangedListener* listener) override {
    m_model->AddTextAdornmentChangedListener(listener);
  }
  void RemoveTextAdornmentChangedListener(ITextAdornmentChangedListener* listener) override {
    m_model->RemoveTextAdornmentChangedListener(listener);
  }
  IBrowserDocument* GetBrowserDocument() override { return m_model->GetBrowserDocument(); }
  int32_t GetTextAdornmentCount() override { return m_model->GetTextAdornmentCount(); }
  void GetTextAdornment(int32_t index, sggui::CColorPair& colors, uint32_t (&range)[2]) override {
    m_model->GetTextAdornment(index, colors, range);
  }
  int32_t FindTextAdornment(uint32_t position) override {
    return m_model->FindTextAdornment(position);
  }
  void AddTextAdornment(const sggui::CColorPair& colors, uint32_t start, uint32_t length) override {
    m_model->AddTextAdornment(colors, start, length);
  }
  void RemoveTextAdornments(uint32_t start, uint32_t length) override {
    m_model->RemoveTextAdornments(start, length);
  }
  void GetTextAdornmentsInRange(uint32_t start, uint32_t length,
                                std::vector<CTextAdornment>& out) override {
    m_model->GetTextAdornmentsInRange(start, length, out);
  }
  ITextLinkProvider* GetTextLinkProvider() override { return m_model->GetTextLinkProvider(); }
  ITextLinkProvider* GetBaseTextLinkProvider() override {
    return m_model->GetBaseTextLinkProvider();
  }
  void AddGraphicAdornment(const CGraphicAdornmentEntry& entry) override {
    m_model->AddGraphicAdornment(entry);
  }
  void RemoveGraphicAdornment(uint32_t position, uint32_t kind, uint32_t alignment) override {
    m_model->RemoveGraphicAdornment(position, kind, alignment);
  }
  void RemoveAllGraphicAdornments() override { m_model->RemoveAllGraphicAdornments(); }
  void GetGraphicAdornmentsAt(uint32_t position, CGraphicAdornmentSet& out) override {
    m_model->GetGraphicAdornmentsAt(position, out);
  }
  void AddGraphicAdornmentsChangedListener(IGraphicAdornmentsChangedListener* listener) override {
    m_model->AddGraphicAdornmentsChangedListener(listener);
  }
  void RemoveGraphicAdornmentsChangedListener(
      IGraphicAdornmentsChangedListener* listener) override {
    m_model->RemoveGraphicAdornmentsChangedListener(listener);
  }
  bool HasGraphicAdornmentIn(uint32_t from, uint32_t to) override {
    return m_model->HasGraphicAdornmentIn(from, to);
  }

 protected:
  IBrowserModel& Model() const { return *m_model; }

 private:
  sgutil::TMngPointer<IBrowserModel> m_model;
};

// The wrapped model without its text adornments: what a view shows while
// adornments are switched off.
class CAdornmentDisabledBrowserModelAdapter : public CForwardingBrowserModel {
 public:
  using CForwardingBrowserModel::CForwardingBrowserModel;
  // The wrapped model's document and link provider show through; its
  // adornments do not, and nothing done here reaches it.
  void AddTextAdornmentChangedListener(ITextAdornmentChangedListener*) override {}
  void RemoveTextAdornmentChangedListener(ITextAdornmentChangedListener*) override {}
  int32_t GetTextAdornmentCount() override { return 0; }
  void GetTextAdornment(int32_t, sggui::CColorPair&, uint32_t (&)[2]) override {}
  int32_t FindTextAdornment(uint32_t) override { return -1; }
  void AddTextAdornment(const sggui::CColorPair&, uint32_t, uint32_t) override {}
  void RemoveTextAdornments(uint32_t, uint32_t) override {}
  void GetTextAdornmentsInRange(uint32_t, uint32_t, std::vector<CTextAdornment>& out) override {
    out.clear();
  }
  ITextLinkProvider* GetBaseTextLinkProvider() override { return GetTextLinkProvider(); }
  void AddGraphicAdornment(const CGraphicAdornmentEntry&) override {}
  void RemoveGraphicAdornment(uint32_t, uint32_t, uint32_t) override {}
  void RemoveAllGraphicAdornments() override {}
  void GetGraphicAdornmentsAt(uint32_t, CGraphicAdornmentSet& out) override { out.clear(); }
  void AddGraphicAdornmentsChangedListener(IGraphicAdornmentsChangedListener*) override {}
  void RemoveGraphicAdornmentsChangedListener(IGraphicAdornmentsChangedListener*) override {}
  bool HasGraphicAdornmentIn(uint32_t, uint32_t) override { return false; }
};

}  // namespace fenk
