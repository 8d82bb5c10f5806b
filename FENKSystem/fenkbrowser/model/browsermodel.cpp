#include "fenkbrowser/model/browsermodel.h"

#include <algorithm>
#include <iterator>

namespace fenk {
namespace {

constexpr uint64_t kLastPosition = 0xFFFFFFFF;

using Adornments = std::map<uint32_t, CTextAdornment>;
using Iterator = Adornments::iterator;

// The end of [start, start + length), which may not wrap.
uint32_t RangeEnd(uint32_t start, uint32_t length) {
  return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{start} + length, kLastPosition));
}

// The first adornment ending after p (the ends are in order), end() when
// none.
Iterator FirstEndingAfter(Adornments& list, uint32_t p) {
  // Adding in text order asks past the last one: no search.
  if (list.empty() || std::prev(list.end())->second.end <= p) return list.end();
  Iterator it = list.upper_bound(p);
  if (it != list.begin() && std::prev(it)->second.end > p) --it;
  return it;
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

const std::vector<CTextAdornment>& CBrowserModel::Indexed() {
  if (!m_indexedValid) {
    m_indexed.clear();
    m_indexed.reserve(m_textAdornments.size());
    for (const auto& [start, adornment] : m_textAdornments) m_indexed.push_back(adornment);
    m_indexedValid = true;
  }
  return m_indexed;
}

void CBrowserModel::GetTextAdornment(int32_t index, sggui::CColorPair& colors,
                                     uint32_t (&range)[2]) {
  const std::vector<CTextAdornment>& list = Indexed();
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
  const CTextAdornment& adornment = list[static_cast<size_t>(index)];
  colors = adornment.colors;
  range[0] = adornment.start;
  range[1] = adornment.end;
}

int32_t CBrowserModel::FindTextAdornment(uint32_t position) {
  const std::vector<CTextAdornment>& list = Indexed();
  const auto found = std::partition_point(
      list.begin(), list.end(), [position](const CTextAdornment& a) { return a.start < position; });
  return found == list.end() ? -1 : static_cast<int32_t>(found - list.begin());
}

void CBrowserModel::AddTextAdornment(const sggui::CColorPair& colors, uint32_t start,
                                     uint32_t length) {
  Adornments& list = m_textAdornments;
  Iterator place = CutOut(start, length);
  const uint64_t changes = m_changes;
  m_textListeners.Fire(TextAdornmentsChangedFirer());
  const uint32_t end = RangeEnd(start, length);
  if (end > start) {
    // After the cut nothing starts in [start, end): the place the cut
    // returned is exact, unless a listener changed the adornments meanwhile.
    if (m_changes != changes) place = list.lower_bound(start);
    list.emplace_hint(place, start, CTextAdornment{start, end, colors});
    m_indexedValid = false;
    ++m_changes;
  }
  m_textListeners.Fire(TextAdornmentsChangedFirer());
}

void CBrowserModel::RemoveTextAdornments(uint32_t start, uint32_t length) {
  CutOut(start, length);
  m_textListeners.Fire(TextAdornmentsChangedFirer());
}

std::map<uint32_t, CTextAdornment>::iterator CBrowserModel::CutOut(uint32_t start,
                                                                   uint32_t length) {
  const uint32_t s = start;
  const uint32_t e = RangeEnd(start, length);
  Adornments& list = m_textAdornments;
  // An empty range cuts nothing (it would otherwise split the adornment
  // around it in two).
  if (e <= s) return list.end();
  Iterator it = FirstEndingAfter(list, s);
  if (it == list.end() || it->second.start >= e) return it;
  m_indexedValid = false;
  ++m_changes;
  if (it->second.start < s) {
    CTextAdornment& head = it->second;
    if (head.end > e) {
      // The range lies strictly inside: the adornment keeps its head and
      // tail.
      const CTextAdornment tail{e, head.end, head.colors};
      head.end = s;
      return list.emplace_hint(std::next(it), e, tail);
    }
    head.end = s;
    ++it;
  }
  while (it != list.end() && it->second.start < e) {
    if (it->second.end > e) {
      // Reaches past the range: keeps its tail from e on.
      CTextAdornment tail = it->second;
      tail.start = e;
      return list.emplace_hint(list.erase(it), e, tail);
    }
    it = list.erase(it);
  }
  return it;
}

void CBrowserModel::GetTextAdornmentsInRange(uint32_t start, uint32_t length,
                                             std::vector<CTextAdornment>& out) {
  out.clear();
  if (length == 0) return;
  const uint32_t end = RangeEnd(start, length);
  // The position of the range's last code; a range of one byte has its
  // start.
  const uint32_t lastCode = end - start >= 2 ? end - 2 : start;
  for (Iterator it = FirstEndingAfter(m_textAdornments, start);
       it != m_textAdornments.end() && it->second.start < end && it->second.start <= lastCode;
       ++it) {
    out.push_back(it->second);
  }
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
  for (auto it = m_graphics.lower_bound(Probe(position));
       it != m_graphics.end() && it->Position == position; ++it) {
    out.insert(*it);
  }
}

bool CBrowserModel::HasGraphicAdornmentIn(uint32_t from, uint32_t to) {
  const auto it = m_graphics.lower_bound(Probe(from));
  return it != m_graphics.end() && it->Position >= from && it->Position < to;
}

}  // namespace fenk
