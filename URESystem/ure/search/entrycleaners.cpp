/*
 * Simplifies titles and word-set words in numbered levels, so that a look-up can try one spelling
 * after another. Each cleaner defines what a single level does in CleanLevel; CleanThrough chains
 * levels into one result, while FindEnough offers the spellings to a notifier and stops at the
 * first one it accepts. Levels 2 and 3 of the title cleaner rely on the language's character
 * information, which may only be fetched after LanguageReady has agreed, and run it through
 * RunRewrite.
 */
#include "ure/search/entrycleaners.h"

#include <array>
#include <vector>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/ifenksystemcallback.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"
#include "ure/search/textcleaning.h"

namespace ure {

namespace {

constexpr uint32_t kFixedBuffer = 512;

using Rewrite = bool (fenk::ILanguageCharacterInfo::*)(const char16_t*, uint32_t, char16_t*,
                                                       uint32_t, uint32_t&);

// Runs a rewrite of the character information into a fixed buffer for
// short texts and a heap buffer for longer ones, growing the heap buffer
// while the rewrite says it is too small, so that no text is cut. False when
// the rewrite gave up; produced is then 0.
bool RunRewrite(fenk::ILanguageCharacterInfo& info, Rewrite rewrite, const fenk::CFENKString& text,
                fenk::CFENKString& out) {
  const uint32_t count = static_cast<uint32_t>(text.size());
  uint32_t produced = 0;
  if (count <= kFixedBuffer) {
    std::array<char16_t, kFixedBuffer> buffer;
    // A produced count above the buffer size is treated as a buffer too small, so the copy never
    // reads past the end. A short text that fails here goes on to the heap buffers.
    if ((info.*rewrite)(text.data(), count, buffer.data(), kFixedBuffer, produced) &&
        produced <= kFixedBuffer) {
      out = fenk::CFENKString(std::u16string(buffer.data(), produced));
      return true;
    }
  }
  // The rewrites seen replace a code by a few at most; the cap keeps a rewrite
  // that never fits from looping.
  const uint64_t cap = 64ull * count + 2 * kFixedBuffer;
  for (uint64_t capacity = std::max<uint64_t>(2ull * count, 2 * kFixedBuffer); capacity <= cap;
       capacity *= 2) {
    std::vector<char16_t> buffer(capacity);
    produced = 0;
    if ((info.*rewrite)(text.data(), count, buffer.data(), static_cast<uint32_t>(capacity),
                        produced) &&
        produced <= capacity) {
      out = fenk::CFENKString(std::u16string(buffer.data(), produced));
      return true;
    }
  }
  out.clear();
  return false;
}

// Must hold before the character information is dereferenced. The null test comes first because
// the other two calls go through the pointer.
bool LanguageReady(uint16_t language) {
  fenk::IFENKSystemCallback* system = fenk::CFENKSystemObjectsProvider::GetSystemCallback();
  return system != nullptr && system->IsFENKSystemInitialized() &&
         system->IsLanguageAvailable(language);
}

// Levels 1 to count applied in turn; each result is taken when its level
// changed the text.
bool CleanThrough(const IEntryCleaner& cleaner, const fenk::CFENKString& entry, uint32_t count,
                  fenk::CFENKString& out) {
  out = entry;
  bool changed = false;
  for (uint32_t level = 1; level <= count; ++level) {
    fenk::CFENKString cleaned;
    // A level that reports no change has its output dropped, so the next level works on the last
    // changed text. Levels a cleaner does not know report no change, so a large count does no
    // harm.
    if (cleaner.CleanLevel(out, level, cleaned)) {
      out = std::move(cleaned);
      changed = true;
    }
  }
  return changed;
}

// The spellings a look-up tries: (the entry as given,) the entry after
// level 1 when that changes it, then the current spelling after level 2
// when that changes it.
bool FindEnough(const IEntryCleaner& cleaner, bool askRaw, const fenk::CFENKString& entry,
                IEntryCleaner::ICleanEnoughNotifier& notifier, fenk::CFENKString& out) {
  out = entry;
  if (askRaw && notifier.IsCleanEnough(out)) return true;
  fenk::CFENKString cleaned;
  if (cleaner.CleanLevel(entry, 1, cleaned)) {
    out = std::move(cleaned);
    if (notifier.IsCleanEnough(out)) return true;
  }
  // Works on the current spelling, so level 2 builds on level 1 when that changed something and on
  // the entry otherwise.
  if (cleaner.CleanLevel(out, 2, cleaned)) {
    out = std::move(cleaned);
    return notifier.IsCleanEnough(out);
  }
  // The current spelling has been refused already, or was never offered: with askRaw false and no
  // level changing the entry, the notifier is not asked at all. Out keeps the last spelling
  // reached.
  return false;
}

}  // namespace

bool CTitleEntryCleaner::CleanAll(const fenk::CFENKString& entry, uint32_t count,
                                  fenk::CFENKString& out) const {
  return CleanThrough(*this, entry, count, out);
}

// Out is filled in either case; when the result is false it equals the entry at levels 1 and 3 and
// at unknown levels.
bool CTitleEntryCleaner::CleanLevel(const fenk::CFENKString& entry, uint32_t level,
                                    fenk::CFENKString& out) const {
  switch (level) {
    case 1:
      out = fenk::SimplifyText(m_language, entry);
      return out != entry;
    case 2:
      return CleanEquivalents(entry, out);
    case 3:
      return CleanVariants(entry, out);
    default:
      out = entry;
      return false;
  }
}

bool CTitleEntryCleaner::CleanEquivalents(const fenk::CFENKString& entry,
                                          fenk::CFENKString& out) const {
  if (!LanguageReady(m_language)) {
    // Without character information a reduction that does not need it takes its place, and here
    // the texts are compared to tell whether anything changed.
    out = fenk::ReduceComposedSequences(m_language, entry);
    return out != entry;
  }
  fenk::ILanguageCharacterInfo& info =
      *fenk::CFENKSystemObjectsProvider::GetLanguageCharacterInfo(m_language);
  fenk::CFENKString rewritten;
  // An empty result is refused, so this level never turns an entry into nothing.
  if (!RunRewrite(info, &fenk::ILanguageCharacterInfo::SubstituteSequences, entry, rewritten) ||
      rewritten.empty()) {
    out = entry;
    return false;
  }
  out = std::move(rewritten);
  // Unlike levels 1 and 3, this does not compare with the entry: a rewrite that succeeds with some
  // text counts as a change.
  return true;
}

bool CTitleEntryCleaner::CleanVariants(const fenk::CFENKString& entry,
                                       fenk::CFENKString& out) const {
  out = entry;
  if (!LanguageReady(m_language)) return false;
  fenk::ILanguageCharacterInfo& info =
      *fenk::CFENKSystemObjectsProvider::GetLanguageCharacterInfo(m_language);
  // Lower-casing is done on a copy and only kept together with a successful strip; if the strip
  // fails or leaves nothing, out remains the entry in its own case. After a successful strip, a
  // difference in case alone is enough to report a change.
  fenk::CFENKString lower = entry;
  lower.MakeLowerWith(info);
  fenk::CFENKString rewritten;
  if (!RunRewrite(info, &fenk::ILanguageCharacterInfo::StripListedCharacters, lower, rewritten) ||
      rewritten.empty())
    return false;
  out = std::move(rewritten);
  return out != entry;
}

bool CTitleEntryCleaner::CleanUntilEnough(const fenk::CFENKString& entry,
                                          ICleanEnoughNotifier& notifier,
                                          fenk::CFENKString& out) const {
  return FindEnough(*this, true, entry, notifier, out);
}

bool CTitleEntryCleaner::IsCleanEnough(const fenk::CFENKString& entry,
                                       ICleanEnoughNotifier& notifier) const {
  // Only the answer matters here, so the accepted spelling is thrown away.
  fenk::CFENKString scratch;
  return CleanUntilEnough(entry, notifier, scratch);
}

bool CWordSetWordCleaner::CleanAll(const fenk::CFENKString& entry, uint32_t count,
                                   fenk::CFENKString& out) const {
  return CleanThrough(*this, entry, count, out);
}

bool CWordSetWordCleaner::CleanLevel(const fenk::CFENKString& entry, uint32_t level,
                                     fenk::CFENKString& out) const {
  switch (level) {
    case 1:
      out = m_normalizer.Normalize(entry, true);
      return out != entry;
    case 2:
      out = m_normalizer.RemoveFlaggedCharacters(entry);
      // Comparing sizes is enough, because taking characters out shows in the length.
      return out.size() != entry.size();
    default:
      out = entry;
      return false;
  }
}

bool CWordSetWordCleaner::CleanUntilEnough(const fenk::CFENKString& entry,
                                           ICleanEnoughNotifier& notifier,
                                           fenk::CFENKString& out) const {
  // The entry as given is offered first only when m_rawFirst is 0; with another value the notifier
  // sees only spellings that a level has changed.
  return FindEnough(*this, m_rawFirst == 0, entry, notifier, out);
}

bool CWordSetWordCleaner::IsCleanEnough(const fenk::CFENKString& entry,
                                        ICleanEnoughNotifier& notifier) const {
  fenk::CFENKString scratch;
  return CleanUntilEnough(entry, notifier, scratch);
}

void CWordSetWordCleaner::CleanWord(fenk::CFENKString& out, const fenk::CFENKString& entry) const {
  // The same step as level 1, for callers that need the text and not whether it changed.
  out = m_normalizer.Normalize(entry, true);
}

}  // namespace ure
