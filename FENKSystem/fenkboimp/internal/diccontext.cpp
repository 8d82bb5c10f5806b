/*
 * Loads a binary collation dictionary into pooled memory and rewrites text with it, putting the
 * codes of the best variant found at a position in place of the code there. Load checks the
 * header, unpacks the code table, reads the rest of the file as one bit stream, works out where
 * its regions begin and walks the entries before it stores the result. Segment then looks up
 * hashed keys in that stream through CWalker and weighs their variants by the text on either side.
 * The state also holds the output buffer of Segment, so a rewritten text lasts only until the next
 * Segment or Load.
 */
#include "fenkboimp/internal/diccontext.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/internal/lsbbitreader.h"
#include "fenkboimp/internal/minicode3.h"
#include "sgdas/sgdas.h"
#include "sgutil/streams/istreambuffer.h"
#include "sgutil/text/hashbytes.h"

namespace fenk {

namespace {

constexpr uint16_t kVersion = 2001;
// Ends just after the last header field: the table length at offset 14 takes 4 bytes, and 14 + 4 =
// 18.
constexpr uint32_t kHeaderBytes = 18;
constexpr uint32_t kDictionaryOpenFlags = 673;
constexpr uint32_t kBlockUnits = 0x8000;
constexpr uint32_t kUsableUnits = 32764;
// Keys and variants hold at most this many codes.
constexpr uint32_t kMaxCodes = 32;
// A context part counts at most this many codes.
constexpr uint32_t kMaxContext = 0xFFFF;
// As the last code of a context string it asks that the text end right there on that side.
constexpr char16_t kAnchor = 0x180;
constexpr uint32_t kLeftExactScore = 20480;
constexpr uint32_t kRightExactScore = 10240;

// Fields are stored low byte first, whatever the machine: the bytes 34 12 (hex) read as 0x1234.
uint32_t U16At(const uint8_t* bytes) { return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8; }
uint32_t U32At(const uint8_t* bytes) { return U16At(bytes) | U16At(bytes + 2) << 16; }

[[noreturn]] void ThrowMalformed(const std::u16string& what, uint64_t value) {
  const std::string digits = std::to_string(value);
  SG_THROW(CCollationDictionaryFormatException, u"Invalid collation dictionary: " + what + u" (" +
                                                    std::u16string(digits.begin(), digits.end()) +
                                                    u").");
}

// The outcome of matching one context list.
struct SContextMatch {
  bool matched = false;
  // Set only when an anchored string equals the whole part; length is then that of the part,
  // without the anchor.
  bool exact = false;
  uint32_t length = 0;
};

}  // namespace

struct CStringCompare::diccontext::SState {
  memlist* list = nullptr;
  // Views units that belong to `list`, so it must not be read after that list is released.
  std::span<const uint8_t> stream;
  uint32_t bucketCount = 0;
  unsigned wB = 0, wK = 0, wN = 0, wC = 0;
  // The regions follow one another: buckets from b0, entries from e0 to entryEnd, context lists
  // from x0 to the end of the stream.
  uint64_t b0 = 0, e0 = 0, entryEnd = 0, x0 = 0;  // absolute bit positions
  uint32_t kmax = 0;
  uint32_t lowest = 0, highest = 0;
  uint32_t bitmapBytes = 0;
  // Work fields of Segment.
  const char16_t* text = nullptr;
  uint32_t count = 0;
  std::vector<char16_t> output;
  std::vector<char16_t> codes;
};

// Reads the dictionary's structures. Every read is checked: a failed one
// answers false (or an empty result), which load turns into an error and
// Segment into "no key here".
class CStringCompare::diccontext::CWalker {
 public:
  CWalker(const SState& state, const minicode3& table) : s_(state), table_(table) {}

  // Decode works on a copy of the position, so a failed read leaves `bits` where it was; after
  // success the reader continues where decoding stopped.
  bool ReadCodes(CLsbBitReader& bits, uint32_t n, std::vector<char16_t>& out) const {
    out.clear();
    uint64_t position = bits.GetPosition();
    if (!table_.Decode(s_.stream, position, out, n)) return false;
    bits.SetPosition(position);
    out.resize(n);  // a last symbol may decode past the count
    return true;
  }

  // A count above 32 is refused like a read past the end, so callers need only one test for both.
  std::optional<uint32_t> ReadCount(CLsbBitReader& bits, unsigned width) const {
    const auto n = bits.Read(width);
    if (!n || *n > kMaxCodes) return std::nullopt;
    return n;
  }

  // A list: 1 for an empty one, else items each followed by 0 (more) or 1.
  template <typename F>
  bool List(CLsbBitReader& bits, F&& item) const {
    // Two items read as 0, item, 0, item, 1. An item that answers false ends the list at once with
    // false; Lookup uses this on purpose to stop at a found key.
    const auto empty = bits.Read(1);
    if (!empty) return false;
    if (*empty == 1) return true;
    for (;;) {
      if (!item()) return false;
      const auto end = bits.Read(1);
      if (!end) return false;
      if (*end == 1) return true;
    }
  }

  // An attribute's context positions, absolute; nullopt-free: absent is
  // kNone.
  static constexpr uint64_t kNone = UINT64_MAX;
  // Flag bit 0 announces a left position and bit 1 a right one, stored in that order, so flags of
  // 2 mean one position, for the right. Positions count from x0. The subtraction below cannot
  // wrap, because Load refuses an x0 past the end of the stream before any attribute is read.
  bool ReadAttribute(CLsbBitReader& bits, uint64_t& left, uint64_t& right) const {
    const auto flags = bits.Read(2);
    if (!flags) return false;
    left = right = kNone;
    for (int side = 0; side < 2; ++side) {
      if ((*flags & (1u << side)) == 0) continue;
      const auto position = bits.Read(s_.wC);
      if (!position || *position >= s_.stream.size() * 8 - s_.x0) return false;
      (side == 0 ? left : right) = s_.x0 + *position;
    }
    return true;
  }

  // Variants carry no byte or bit length, so the only way to reach the next key is to decode all
  // of them.
  bool SkipVariants(CLsbBitReader& bits) const {
    std::vector<char16_t> codes;
    return List(bits, [&] {
      const auto n = ReadCount(bits, s_.wN);
      if (!n || !ReadCodes(bits, *n, codes)) return false;
      return List(bits, [&] {
        uint64_t left = 0, right = 0;
        return ReadAttribute(bits, left, right);
      });
    });
  }

  // Walks the context list at `at`, calling `string(path)` for each
  // context string; `string` answers false to end the walk early.
  template <typename F>
  bool WalkContexts(uint64_t at, F&& string, uint64_t* end = nullptr) const {
    CLsbBitReader bits(s_.stream, at);
    struct SEnd {
      CLsbBitReader& bits;
      uint64_t* end;
      // Runs on every way out, failures and early ends included, so the caller learns how far the
      // walk really went.
      ~SEnd() {
        if (end != nullptr) *end = bits.GetPosition();
      }
    } record{bits, end};
    std::vector<char16_t> path;
    std::vector<char16_t> node;
    // Sets the code at this depth and drops deeper ones left from the string before. The depth
    // limit lets a string hold 65536 codes: a full part of 65535 and the anchor.
    auto read_node = [&](std::size_t depth) {
      if (!ReadCodes(bits, 1, node) || depth > kMaxContext) return false;
      path.resize(depth + 1);
      path[depth] = node[0];
      return true;
    };
    // Descending, 0 means the node leads deeper and 1 that it ends a string. At an end, 0 brings a
    // sibling that ends a string too, 10 goes below this node and 11 starts to climb. Climbing, 0
    // starts a new node at this depth and 1 goes up a level or, at depth 0, ends the list. The
    // strings a, ab and c read as: 1 a, 10, 1 b, 11, 1, 0, 1 c, 11, 1.
    enum class EState { kDescending, kAtEnd, kAscending } state = EState::kDescending;
    std::size_t depth = 0;
    for (;;) {
      const auto bit = bits.Read(1);
      if (!bit) return false;
      switch (state) {
        case EState::kDescending:
          if (!read_node(depth)) return false;
          if (*bit == 0) {
            ++depth;
          } else {
            state = EState::kAtEnd;
            if (!string(std::u16string_view(path.data(), depth + 1))) return true;
          }
          break;
        case EState::kAtEnd:
          if (*bit == 0) {
            if (!read_node(depth)) return false;
            if (!string(std::u16string_view(path.data(), depth + 1))) return true;
          } else {
            const auto next = bits.Read(1);
            if (!next) return false;
            if (*next == 0) {
              ++depth;
              state = EState::kDescending;
            } else {
              state = EState::kAscending;
            }
          }
          break;
        case EState::kAscending:
          if (*bit == 0) {
            state = EState::kDescending;
          } else if (depth == 0) {
            return true;
          } else {
            --depth;
          }
          break;
      }
    }
  }

  // Matches the context list at `at` against `part`, given from the key
  // outwards (left) or on (right). False when the list is malformed.
  bool MatchContext(uint64_t at, std::u16string_view part, SContextMatch& match) const {
    match = {};
    return WalkContexts(at, [&](std::u16string_view path) {
      const std::size_t h = path.size();
      // An anchored string matches only a part that equals it without the anchor. A lone anchor
      // therefore matches an empty part, which is the very start or end of the text.
      if (path.back() == kAnchor) {
        if (part.size() == h - 1 && part == path.substr(0, h - 1)) {
          match = {true, true, static_cast<uint32_t>(part.size())};
          return false;
        }
        return true;
      }
      const std::size_t common = std::min(h, part.size());
      const auto difference = std::mismatch(
          path.begin(), path.begin() + static_cast<std::ptrdiff_t>(common), part.begin());
      if (difference.first == path.begin() + static_cast<std::ptrdiff_t>(common)) {
        if (h <= part.size()) {
          match.matched = true;
          match.length = std::max(match.length, static_cast<uint32_t>(h));
          return true;
        }
        return false;  // longer than the part: every later string is too
      }
      // Relies on the strings coming in ascending code order. For the part abd, ab matches with
      // length 2, abc differs but c is below d, so the walk goes on, and abe ends it with length 2
      // kept.
      return *difference.first < *difference.second;
    });
  }

  // Looks up the key of n codes at position p; on success `bits` is at the
  // key's variant list. Empty when the dictionary is malformed there.
  std::optional<bool> Lookup(uint32_t p, uint32_t n, CLsbBitReader& bits) const {
    // Large enough because n never exceeds kmax, which Load limits to 32 codes of two bytes each.
    uint8_t bytes[2 * kMaxCodes];
    for (uint32_t i = 0; i < n; ++i) {
      bytes[2 * i] = static_cast<uint8_t>(s_.text[p + i]);
      bytes[2 * i + 1] = static_cast<uint8_t>(s_.text[p + i] >> 8);
    }
    // The hash is taken over the codes as low byte, high byte, so the bucket does not depend on
    // the byte order of the machine.
    const uint32_t hash = sgutil::HashBytes(bytes, 2 * std::size_t{n}) % s_.bucketCount;
    bits.SetPosition(s_.b0 + uint64_t{hash} * s_.wB);
    const auto v = bits.Read(s_.wB);
    if (!v) return std::nullopt;
    // A bucket holds 0 for no entries, otherwise the bit offset of its list from e0 plus one: 1
    // means the list starts at e0 itself.
    if (*v == 0) return false;
    if (*v - 1 >= s_.entryEnd - s_.e0) return std::nullopt;
    bits.SetPosition(s_.e0 + *v - 1);
    bool found = false;
    std::vector<char16_t> key;
    const bool ok = List(bits, [&] {
      const auto length = ReadCount(bits, s_.wK);
      if (!length || !ReadCodes(bits, *length, key)) return false;
      if (*length == n && std::equal(key.begin(), key.end(), s_.text + p)) {
        found = true;
        return false;  // stop here, at the variant list
      }
      return SkipVariants(bits);
    });
    // Must be tested before `ok`, since stopping at the found key also makes List answer false.
    if (found) return true;
    if (!ok) return std::nullopt;
    return false;
  }

  // The full check that load runs: every bucket's entries, variants,
  // attributes and context lists read without fault.
  bool Validate() const {
    // Many attributes may name the same context list; the set has each start walked once.
    std::set<uint64_t> contexts;
    CLsbBitReader bits(s_.stream);
    std::vector<char16_t> codes;
    // Buckets of no bits are all empty, however many there are.
    const uint32_t buckets = s_.wB == 0 ? 0 : s_.bucketCount;
    for (uint32_t b = 0; b < buckets; ++b) {
      bits.SetPosition(s_.b0 + uint64_t{b} * s_.wB);
      const auto v = bits.Read(s_.wB);
      if (!v) return false;
      if (*v == 0) continue;
      if (*v - 1 >= s_.entryEnd - s_.e0) return false;
      bits.SetPosition(s_.e0 + *v - 1);
      const bool ok = List(bits, [&] {
        const auto length = ReadCount(bits, s_.wK);
        if (!length || !ReadCodes(bits, *length, codes)) return false;
        return List(bits, [&] {
          const auto n = ReadCount(bits, s_.wN);
          if (!n || !ReadCodes(bits, *n, codes)) return false;
          return List(bits, [&] {
            uint64_t left = 0, right = 0;
            if (!ReadAttribute(bits, left, right)) return false;
            if (left != kNone) contexts.insert(left);
            if (right != kNone) contexts.insert(right);
            return true;
          });
        });
      });
      if (!ok) return false;
    }
    // Context lists may overlap; walking each from its start would take
    // quadratic time on a hostile file, so the walks share a budget of
    // bits that real dictionaries stay far below.
    uint64_t budget = 16 * s_.stream.size() * 8 + 1000000;
    return std::all_of(contexts.begin(), contexts.end(), [&](uint64_t at) {
      uint64_t end = at;
      if (!WalkContexts(
              at, [](std::u16string_view) { return true; }, &end))
        return false;
      const uint64_t walked = end - at;
      if (walked > budget) return false;
      budget -= walked;
      return true;
    });
  }

 private:
  const SState& s_;
  const minicode3& table_;
};

CStringCompare::diccontext::diccontext() : pool_(kBlockUnits, kUsableUnits) {}

CStringCompare::diccontext::~diccontext() {
  if (state_) pool_.ReleaseList(state_->list);
}

void CStringCompare::diccontext::Load(const std::u16string& association,
                                      const std::u16string& path) {
  auto buffer = sgdas::GetRedirector(CFENKSystemObjectsProvider::GetDefaultSession())
                    ->CreateStreamBuffer(association, path, kDictionaryOpenFlags);
  Load(*buffer);
}

// The old dictionary goes first, so after an exception or an early return none is loaded and
// Segment hands texts back unchanged. A short header, another version, an empty or unusable table
// or a failed allocation returns quietly; lengths that do not fit and data that does not decode
// throw.
void CStringCompare::diccontext::Load(sgutil::IRStreamBuffer& file) {
  if (state_) {
    pool_.ReleaseList(state_->list);
    state_.reset();
  }
  table_.reset();
  uint8_t header[kHeaderBytes];
  // A short header cannot be a dictionary of this version.
  if (file.ReadBytes(header, kHeaderBytes) != kHeaderBytes) return;
  if (U16At(header + 4) != kVersion || U16At(header + 6) != 0) return;
  const uint32_t total = U32At(header);
  const uint32_t tableBytes = U32At(header + 14);
  if (tableBytes == 0) return;
  // The lengths must lie inside the file before anything is allocated.
  const uint32_t available = file.GetLength() - std::min(file.GetLength(), file.GetPosition());
  // The test of total against the header size must come first, as the unsigned subtractions after
  // it would wrap.
  if (total < kHeaderBytes || tableBytes > total - kHeaderBytes ||
      total - kHeaderBytes > available) {
    ThrowMalformed(u"the lengths do not fit the file", total);
  }
  std::vector<uint8_t> packed(tableBytes);
  if (file.ReadBytes(packed.data(), tableBytes) != tableBytes)
    ThrowMalformed(u"the file is cut", tableBytes);
  auto table = std::make_unique<minicode3>(packed);
  packed = {};
  if (!table->IsLoaded()) return;

  auto state = std::make_unique<SState>();
  state->list = pool_.CreateList();
  if (state->list == nullptr) return;
  // The state owns its list from here; an error below releases it.
  struct SRelease {
    memarea& pool;
    std::unique_ptr<SState>& state;
    // After a successful load the state has been moved out and is null, so nothing is released.
    // The guard is declared after `state` and thus runs while the state still exists.
    ~SRelease() {
      if (state) pool.ReleaseList(state->list);
    }
  } release{pool_, state};

  const uint32_t streamBytes = total - kHeaderBytes - tableBytes;
  // The pool counts 16-bit units, so the byte count is rounded up and two units are added: 801
  // bytes take 401 + 2 = 403 units.
  uint16_t* units = pool_.AllocateAny(state->list, (streamBytes + 1) / 2 + 2);
  if (units == nullptr) return;
  auto* bytes = reinterpret_cast<uint8_t*>(units);
  if (file.ReadBytes(bytes, streamBytes) != streamBytes)
    ThrowMalformed(u"the file is cut", streamBytes);
  state->stream = std::span<const uint8_t>(bytes, streamBytes);
  state->lowest = U16At(header + 10);
  state->highest = U16At(header + 12);
  state->bitmapBytes =
      state->highest >= state->lowest ? (state->highest - state->lowest + 1) / 8 : 0;

  // The bitmap opens the stream. Counted from its end, the bucket count is at bit 32, the size of
  // the entries at bit 64 and the field widths start at bit 128.
  const uint64_t h = uint64_t{state->bitmapBytes} * 8;
  CLsbBitReader bits(state->stream, h + 32);
  const auto buckets = bits.Read(32);
  const auto entryBits = bits.Read(32);
  bits.SetPosition(h + 128);
  // Four reads of equal size in a row: if the last succeeds, so did those before it, which is why
  // only wC is tested. Each width is 0 to 31 bits.
  const auto wB = bits.Read(5), wK = bits.Read(5), wN = bits.Read(5), wC = bits.Read(5);
  if (!buckets || !entryBits || !wC) ThrowMalformed(u"the index header is cut", streamBytes);
  // A zero bucket count would leave every key without a bucket to hash to.
  if (*buckets == 0) ThrowMalformed(u"no buckets", 0);
  const auto kmax = bits.Read(*wK);
  if (!kmax || !bits.Skip(*wN)) ThrowMalformed(u"the index header is cut", streamBytes);
  if (*kmax > kMaxCodes) ThrowMalformed(u"a key longer than 32 codes", *kmax);
  state->bucketCount = *buckets;
  state->wB = *wB;
  state->wK = *wK;
  state->wN = *wN;
  state->wC = *wC;
  state->kmax = *kmax;
  state->b0 = bits.GetPosition();
  // With b0 = 300, 100 buckets of 12 bits and 5000 entry bits, e0 is 1500 and x0 is 6500. The
  // 64-bit product cannot overflow.
  state->e0 = state->b0 + uint64_t{*buckets} * *wB;
  state->entryEnd = state->e0 + *entryBits;
  state->x0 = state->entryEnd;
  if (state->x0 > uint64_t{streamBytes} * 8)
    ThrowMalformed(u"the regions run past the data", state->x0);
  if (!CWalker(*state, *table).Validate())
    ThrowMalformed(u"the entries do not decode", streamBytes);

  // Both members are set only after the last check, so Segment need test nothing but state_.
  state_ = std::move(state);
  table_ = std::move(table);
}

// `out` points either at the caller's own codes or into the state's buffer. Calls on one object
// share that buffer and the work fields, so they must not overlap.
bool CStringCompare::diccontext::Segment(const char16_t* codes, uint32_t count,
                                         const char16_t*& out, uint32_t& outCount) {
  out = codes;
  outCount = count;
  if (!state_) return true;
  SState& s = *state_;
  s.output.clear();
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t c = codes[i];
    if (c < s.lowest || c > s.highest) continue;
    // Bit i of the bitmap stands for the code lowest + i: with lowest 0x100, code 0x10A is bit 10,
    // which is bit 2 of byte 1. A single marked code makes the whole text come back as it is.
    const uint32_t bit = c - s.lowest;
    if (bit / 8 < s.bitmapBytes && (s.stream[bit / 8] >> (bit % 8) & 1) != 0) return true;
  }
  s.text = codes;
  s.count = count;
  const CWalker walker(s, *table_);
  CLsbBitReader bits(s.stream);
  std::vector<char16_t> variant;
  std::vector<char16_t> best;
  std::u16string left;
  for (uint32_t p = 0; p < count; ++p) {
    // FindBest: the keys at p from the longest down; only keys that have
    // every shorter key at p down to one code can win.
    const uint32_t r = count - p;
    uint32_t c = std::min(r, s.kmax);
    bool haveBest = false;
    uint32_t bestValue = 0, bestLeft = 0, bestRight = 0;
    left.clear();
    // Nearest code first, the order in which MatchContext compares: for the text ABC at p = 2 this
    // gives BA.
    for (uint32_t i = 0; i < std::min(p, kMaxContext); ++i) left.push_back(codes[p - 1 - i]);
    while (c != 0) {
      uint32_t k = c;
      std::optional<bool> found;
      for (; k >= 1; --k) {
        found = walker.Lookup(p, k, bits);
        if (!found || *found) break;
      }
      // The search goes on below each key found until a key of one code has been reached. If none
      // turns up, a better match already noted is dropped too. A gap does no harm: with keys of 3
      // and 1 codes but none of 2, the longer one still counts.
      if (k == 0 || !found || !*found) {
        haveBest = false;
        break;
      }
      // ChooseVariant over the key's variants and their attributes.
      const std::u16string_view right(codes + p + k, std::min(r - k, kMaxContext));
      bool taken = false;
      uint32_t score = 0, takenLeft = 0, takenRight = 0;
      std::vector<char16_t> takenCodes;
      const bool ok = walker.List(bits, [&] {
        const auto n = walker.ReadCount(bits, s.wN);
        if (!n || !walker.ReadCodes(bits, *n, variant)) return false;
        return walker.List(bits, [&] {
          uint64_t leftAt = 0, rightAt = 0;
          if (!walker.ReadAttribute(bits, leftAt, rightAt)) return false;
          SContextMatch l, rr;
          if (leftAt != CWalker::kNone && !walker.MatchContext(leftAt, left, l)) return false;
          if (rightAt != CWalker::kNone && !walker.MatchContext(rightAt, right, rr)) return false;
          // A side without a context list fits any text with length 0, so such a variant serves as
          // the fallback that a matching context outweighs.
          if (leftAt == CWalker::kNone) l = {true, false, 0};
          if (rightAt == CWalker::kNone) rr = {true, false, 0};
          if (!l.matched || !rr.matched) return true;
          // An exact side counts its fixed score in place of its length: k = 1 with an exact left
          // side and 3 codes matched on the right gives 20480 + 3 + 1 = 20484. On a tie the longer
          // left match wins, then the longer right one, then the variant read first.
          const uint32_t value = (l.exact ? kLeftExactScore : l.length) +
                                 (rr.exact ? kRightExactScore : rr.length) + k;
          if (!taken || value > score || (value == score && l.length > takenLeft) ||
              (value == score && l.length == takenLeft && rr.length > takenRight)) {
            taken = true;
            score = value;
            takenLeft = l.length;
            takenRight = rr.length;
            takenCodes = variant;
          }
          return true;
        });
      });
      if (ok && taken) {
        // Between keys only the number of codes covered counts, exact or not: a key of 2 codes
        // with 2 context codes gives 4 and beats a key of 3 without context. On a full tie the
        // longer key stays, as it was tried first.
        const uint32_t value = takenLeft + takenRight + k;
        if (value > bestValue || (value == bestValue && takenLeft > bestLeft) ||
            (value == bestValue && takenLeft == bestLeft && takenRight > bestRight)) {
          haveBest = true;
          bestValue = value;
          bestLeft = takenLeft;
          bestRight = takenRight;
          best = takenCodes;
        }
      }
      c = k - 1;
    }
    if (haveBest) {
      // The variant stands for the code at p alone, since p moves on by one whatever the length of
      // the key. If key AB wins at p = 0, its variant replaces A and B still gets its own lookup
      // at p = 1. An empty variant removes the code.
      s.output.insert(s.output.end(), best.begin(), best.end());
    } else {
      s.output.push_back(codes[p]);
    }
  }
  out = s.output.data();
  outCount = static_cast<uint32_t>(s.output.size());
  return true;
}

}  // namespace fenk
