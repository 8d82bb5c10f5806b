#pragma once
// CUnitMemo: what a whole-text conversion has found out about single units
// (FENK codes or Unicode units) under one set of tables, language and mode,
// so that a run over a long text asks the tables once per distinct unit
// instead of at every position. A unit's word is the caller's (0: not
// known yet); besides it each unit has a bit that holds for one run only,
// for what depends on the run's source. Pages of 256 units are made on
// first use, since a text touches few of them.
//
// CUnitMemos keeps a few memos for the keys last used, so that conversions
// that alternate between languages do not start over each time. Neither
// is thread-safe: each thread keeps its own.

#include <array>
#include <cstdint>
#include <memory>

namespace fenk::internal {

class CUnitMemo {
 public:
  struct SKey {
    uint64_t tables = 0;
    int32_t language = 0;
    int32_t mode = 0;
    bool operator==(const SKey&) const = default;
  };

  bool Serves(const SKey& key) const { return m_generation != 0 && key == m_key; }

  // Serves this key from now on, forgetting what was known under another.
  void Bind(const SKey& key) {
    if (Serves(key)) return;
    m_key = key;
    if (++m_generation == 0) {
      // Generations went round: no page may pass for current by chance.
      for (auto& page : m_pages) page.reset();
      m_generation = 1;
    }
  }

  // The current run: a run that finds it changed was interrupted by another
  // (a conversion inside its own) and starts again.
  uint32_t GetRun() const { return m_run; }
  // Starts a run: every unit's run bit is unknown again.
  void StartRun() {
    if (++m_run > kLastRun) {
      for (auto& page : m_pages) {
        if (page != nullptr) page->runs.fill(0);
      }
      m_run = 1;
    }
  }

  // Inline, since a run asks it at every position: the page is mostly there.
  uint64_t& Word(char16_t unit) { return Page(unit).words[unit & 0xFF]; }

  // The unit's run bit when known in this run.
  bool GetRunBit(char16_t unit, bool& bit) {
    const uint32_t stamp = Page(unit).runs[unit & 0xFF];
    bit = (stamp & 1) != 0;
    return stamp >> 1 == m_run;
  }
  void SetRunBit(char16_t unit, bool bit) {
    Page(unit).runs[unit & 0xFF] = m_run << 1 | (bit ? 1u : 0u);
  }

 private:
  static constexpr uint32_t kLastRun = 0x7FFFFFFF;

  struct SPage {
    uint32_t generation = 0;
    std::array<uint64_t, 256> words{};
    // Per unit, the run that set its bit (shifted up) and the bit.
    std::array<uint32_t, 256> runs{};
  };

  SPage& Page(char16_t unit) {
    SPage* page = m_pages[unit >> 8].get();
    return page != nullptr && page->generation == m_generation ? *page : StartPage(unit);
  }

  [[gnu::noinline]] SPage& StartPage(char16_t unit) {
    std::unique_ptr<SPage>& page = m_pages[unit >> 8];
    if (page == nullptr) page = std::make_unique<SPage>();
    if (page->generation != m_generation) {
      page->words.fill(0);
      page->runs.fill(0);
      page->generation = m_generation;
    }
    return *page;
  }

  SKey m_key;
  uint32_t m_generation = 0;
  uint32_t m_run = 0;
  std::array<std::unique_ptr<SPage>, 256> m_pages;
};

class CUnitMemos {
 public:
  // The memo of the key; when none has it, the one bound longest ago is
  // bound to it.
  CUnitMemo& For(const CUnitMemo::SKey& key) {
    for (CUnitMemo& memo : m_memos) {
      if (memo.Serves(key)) return memo;
    }
    CUnitMemo& memo = m_memos[m_next];
    m_next = (m_next + 1) % m_memos.size();
    memo.Bind(key);
    return memo;
  }

 private:
  std::array<CUnitMemo, 4> m_memos;
  std::size_t m_next = 0;
};

}  // namespace fenk::internal
