/*
 * Decodes a bit-packed table of document runs and answers two questions from it: which runs a
 * number has, and which number a document belongs to. The constructor reads the runs in table
 * order and files their indexes by number. IndexDocuments then turns the runs, which may overlap,
 * into sorted, disjoint stretches for FindDocument to search.
 */
#include "ure/publication/documentruntable.h"

#include <algorithm>
#include <set>
#include <string>

#include "sgutil/streams/membitpackedstream.h"
#include "ure/publication/publicationexceptions.h"
#include "ureformats/occurrences/bteccodecs.h"
#include "ureformats/publication/publicationfileexceptions.h"
#include "ureformats/reading/bitfieldreader.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

SG_DEFINE_EXCEPTION(CChapterTableFormatException, sgutil::CFormatException, u"");
SG_DEFINE_EXCEPTION(CSectionTableFormatException, sgutil::CFormatException, u"");

namespace {

constexpr const char16_t* kRunTableSource = u"publication";
constexpr uint32_t kVersion = 1;

[[noreturn]] void Fail(CDocumentRunTable::EKind kind, const std::u16string& what, int32_t line) {
  if (kind == CDocumentRunTable::EKind::kChapter) {
    throw CChapterTableFormatException(what, kRunTableSource, line);
  }
  throw CSectionTableFormatException(what, kRunTableSource, line);
}

}  // namespace

CDocumentRunTable::CDocumentRunTable(const uint8_t* bytes, uint32_t length, EKind kind) {
  const char16_t* name = kind == EKind::kChapter ? u"chapter" : u"section";
  // The stream takes its length in bits, so length * 8 must fit 32 bits: 536,870,911 bytes is the
  // most.
  if (length > UINT32_MAX / 8)
    Fail(kind, std::u16string(u"The ") + name + u" table is too long.", __LINE__);
  sgutil::CMemBitPackedStream stream(bytes, length * 8, 0);
  CBitFieldReader reader(stream, kRunTableSource);
  try {
    if (reader.Read(8) != kVersion) {
      Fail(kind, std::u16string(u"Incorrect ") + name + u" table version", __LINE__);
    }
    const uint32_t count = reader.ReadBTEC2();
    const uint32_t numberWidth = reader.Read(4);
    const uint32_t firstWidth = reader.Read(5);
    const uint32_t countWidth = reader.Read(5);
    // The widths are at most 15, 31 and 31, so an entry has at most 77 bits and its product with a
    // 32-bit count fits 64 bits.
    const uint64_t entryBits = uint64_t{numberWidth} + firstWidth + countWidth;
    // Every announced entry must lie in the table before any is decoded.
    if (entryBits * count > reader.GetLimit() - reader.GetPosition()) {
      Fail(kind,
           std::u16string(u"The ") + name + u" table's " + Decimal(count) + u" entries of " +
               Decimal(entryBits) + u" bits run past its " + Decimal(length) + u" bytes.",
           __LINE__);
    }
    m_runs.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      SRun run;
      run.number = reader.Read(numberWidth);
      run.first = reader.Read(firstWidth);
      // A width of 0 means that the entries carry no count, and each run is one document long.
      run.count = countWidth == 0 ? 1 : reader.Read(countWidth);
      m_byNumber[run.number].push_back(i);
      m_runs.push_back(run);
    }
  } catch (const CPublicationFileFormatException& failure) {
    // The header itself cut short.
    Fail(kind, failure.GetMessage(), __LINE__);
  }
  IndexDocuments();
}

void CDocumentRunTable::IndexDocuments() {
  // A sweep over the runs' ends: between two neighbouring ends the same
  // runs are open, and the lowest open index is the answer there.
  struct SEdge {
    uint64_t at;
    bool opens;
    uint32_t run;
  };
  std::vector<SEdge> edges;
  for (uint32_t i = 0; i < m_runs.size(); ++i) {
    // Both edges of an empty run would share one position, and the sort could put the closing one
    // first, leaving the run open for the rest of the sweep.
    if (m_runs[i].count == 0) continue;
    edges.push_back({m_runs[i].first, true, i});
    edges.push_back({uint64_t{m_runs[i].first} + m_runs[i].count, false, i});
  }
  std::sort(edges.begin(), edges.end(), [](const SEdge& a, const SEdge& b) { return a.at < b.at; });
  std::set<uint32_t> open;
  for (size_t e = 0; e < edges.size();) {
    // All edges at one position are applied before open is read, so their order among themselves
    // does not matter.
    const uint64_t at = edges[e].at;
    for (; e < edges.size() && edges[e].at == at; ++e) {
      if (edges[e].opens) {
        open.insert(edges[e].run);
      } else {
        open.erase(edges[e].run);
      }
    }
    if (open.empty() || e == edges.size()) continue;
    const uint32_t number = m_runs[*open.begin()].number;
    // Documents 0 to 9 for number 1, then 5 to 14 for number 2, give [0, 10) for 1, joined at 5,
    // and [10, 15) for 2.
    if (!m_stretches.empty() && m_stretches.back().end == at &&
        m_stretches.back().number == number) {
      m_stretches.back().end = edges[e].at;
    } else {
      m_stretches.push_back({static_cast<uint32_t>(at), edges[e].at, number});
    }
  }
}

bool CDocumentRunTable::GetDocuments(uint32_t number, std::vector<uint32_t>& firsts,
                                     std::vector<uint32_t>& counts) const {
  const auto found = m_byNumber.find(number);
  if (found == m_byNumber.end()) return false;
  for (const uint32_t i : found->second) {
    firsts.push_back(m_runs[i].first);
    counts.push_back(m_runs[i].count);
  }
  return true;
}

bool CDocumentRunTable::FindDocument(uint32_t document, uint32_t& number) const {
  // The last stretch that starts at or before the document is the sole candidate. With [0, 10) and
  // [20, 25), document 12 lands on the first, whose end rules it out.
  auto after = std::upper_bound(m_stretches.begin(), m_stretches.end(), document,
                                [](uint32_t d, const SStretch& s) { return d < s.start; });
  if (after == m_stretches.begin()) return false;
  const SStretch& stretch = *(after - 1);
  if (document >= stretch.end) return false;
  number = stretch.number;
  return true;
}

}  // namespace ure
