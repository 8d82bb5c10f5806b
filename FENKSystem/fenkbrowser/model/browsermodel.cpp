#include "fenkbrowser/model/browsermodel.h"

#include <algorithm>
#include <iterator>

namespace fenk {
namespace {

constexpr uint64_t kLastPosition = 0xFFFFFFFF;

using Adornments = std::vector<CTextAdornment>;
using Iterator = Adornments::iterator;

// The end of [start, start + length), which may not wrap.
uint32_t RangeEnd(uint32_t start, uint32_t length) {
  return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{start} + length, kLastPosition));
}

bool KeyLess(const CTextAdornment& a, const CTextAdornment& b) {
  return a.start != b.start ? a.start < b.start : a.end < b.end;
}

// The adornments are sorted by (start, end) and do not overlap, so their
// ends are in order too and the searches below are binary.
Iterator FirstStartingAfter(Adornments& list, uint32_t p) {
  return std::partition_point(list.begin(), list.end(), [p](const CTextAdornment& a) { return a.start <= p; });
}

// end() when none.
Iterator LastStartingAtOrBefore(Adornments& list, uint32_t p) {
  const Iterator after = FirstStartingAfter(list, p);
  return after == list.begin() ? list.end() : std::prev(after);
}

// end() when none.
Iterator LastEndingAtOrBefore(Adornments& list, uint32_t p) {
  for (Iterator it = FirstStartingAfter(list, p); it != list.begin();) {
    --it;
    if (it->end <= p) return it;
  }
  return list.end();
}

// end() when none.
Iterator FirstOverlapping(Adornments& list, uint32_t s, uint32_t e) {
  const Iterator before = LastEndingAtOrBefore(list, s);
  const Iterator first = before == list.end() ? list.begin() : std::next(before);
  if (first != list.end() && first->start < e && s < first->end) return first;
  return list.end();
}

void SortedInsert(Adornments& list, const CTextAdornment& adornment) {
  list.insert(std::upper_bound(list.begin(), list.end(), adornment, KeyLess), adornment);
}

CGraphicAdornmentEntry Probe(uint32_t position) {
  CGraphicAdornmentEntry probe;
  probe.Position = position;
  probe.TextPosition = position;
  return probe;
}

}  // namespace

CBrowserModel::CBrowserModel(sgutil::TMngPointer<IBrowserDocument> document,
                             sgutil::TMngPointer<ITextLinkProvider> links)
    : m_document(std::move(document)), m_links(std::move(links)) {}

CBrowserModel::~CBrowserModel() {
  m_links = {};
  m_graphics.clear();
}

void CBrowserModel::GetTextAdornment(int32_t index, sggui::CColorPair& colors, uint32_t (&range)[2]) {
  if (index < 0 || static_cast<size_t>(index) >= m_textAdornments.size()) return;
  const CTextAdornment& adornment = m_textAdornments[static_cast<size_t>(index)];
  colors = adornment.colors;
  range[0] = adornment.start;
  range[1] = adornment.end;
}

int32_t CBrowserModel::FindTextAdornment(uint32_t position) {
  const auto found = std::partition_point(m_textAdornments.begin(), m_textAdornments.end(),
                                          [position](const CTextAdornment& a) { return a.start < position; });
  return found == m_textAdornments.end() ? -1 : static_cast<int32_t>(found - m_textAdornments.begin());
}

void CBrowserModel::AddTextAdornment(const sggui::CColorPair& colors, uint32_t start, uint32_t length) {
  RemoveTextAdornments(start, length);
  const uint32_t end = RangeEnd(start, length);
  if (end > start) SortedInsert(m_textAdornments, CTextAdornment{start, end, colors});
  m_textListeners.Fire(TextAdornmentsChangedFirer());
}

void CBrowserModel::RemoveTextAdornments(uint32_t start, uint32_t length) {
  const uint32_t s = start;
  const uint32_t e = RangeEnd(start, length);
  Adornments& list = m_textAdornments;
  // An empty range cuts nothing (it would otherwise split the adornment
  // around it in two).
  Iterator f = e > s ? FirstOverlapping(list, s, e) : list.end();
  if (f != list.end()) {
    bool done = false;
    if (f->start < s) {
      if (f->end > e) {
        // The range lies strictly inside f: f keeps its head and tail.
        const CTextAdornment tail{e, f->end, f->colors};
        f->end = s;
        list.insert(std::next(f), tail);
        done = true;
      } else {
        f->end = s;
        ++f;
        done = f == list.end();
      }
    }
    if (!done) {
      Iterator l = LastStartingAtOrBefore(list, e);
      if (l->end > e) {
        l->start = e;
      } else if (l->start < e) {
        ++l;
      }
      if (l > f) list.erase(f, l);
    }
  }
  m_textListeners.Fire(TextAdornmentsChangedFirer());
}

void CBrowserModel::GetTextAdornmentsInRange(uint32_t start, uint32_t length, std::vector<CTextAdornment>& out) {
  out.clear();
  if (length == 0) return;
  const uint32_t end = RangeEnd(start, length);
  const Iterator f = FirstOverlapping(m_textAdornments, start, end);
  if (f == m_textAdornments.end()) return;
  // The position of the range's last code; a range of one byte has its
  // start.
  const uint32_t lastCode = end - start >= 2 ? end - 2 : start;
  const Iterator l = LastStartingAtOrBefore(m_textAdornments, lastCode);
  if (l == m_textAdornments.end() || l < f) return;
  if (f->start < end && start < l->end) out.assign(f, std::next(l));
}

void CBrowserModel::AddGraphicAdornment(const CGraphicAdornmentEntry& entry) {
  if (m_graphics.insert(entry).second) m_graphicListeners.Fire(GraphicAdornmentsChangedFirer());
}

void CBrowserModel::RemoveGraphicAdornment(uint32_t position, uint32_t kind, uint32_t alignment) {
  CGraphicAdornmentEntry key = Probe(position);
  key.Kind = kind;
  key.Alignment = alignment;
  m_graphics.erase(key);
}

void CBrowserModel::RemoveAllGraphicAdornments() {
  if (m_graphics.empty()) return;
  m_graphics.clear();
  m_graphicListeners.Fire(GraphicAdornmentsChangedFirer());
}

void CBrowserModel::GetGraphicAdornmentsAt(uint32_t position, CGraphicAdornmentSet& out) {
  // From the lower bound: an entry of kind 0 and alignment 0 has the probe's
  // own key and belongs to the answer.
  for (auto it = m_graphics.lower_bound(Probe(position)); it != m_graphics.end() && it->Position == position; ++it) {
    out.insert(*it);
  }
}

bool CBrowserModel::HasGraphicAdornmentIn(uint32_t from, uint32_t to) {
  const auto it = m_graphics.lower_bound(Probe(from));
  return it != m_graphics.end() && it->Position >= from && it->Position < to;
}

}  // namespace fenk
