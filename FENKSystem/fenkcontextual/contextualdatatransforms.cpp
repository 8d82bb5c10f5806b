/*
 * Holds the Greek and Chinese word tables and wraps them in three transforms, each built once and
 * shared by the process. The Greek rows serve both directions, the Chinese rows one. Callers can
 * first search with FindPossibleTransform or test with MayTransformAt, which look at units but not
 * at the language, and then ask a transform, which checks the language and finds the longest key.
 */
#include "fenkcontextual/contextualdatatransforms.h"

#include <bitset>
#include <memory>

#include "fenkcontextual/contextualdatatransform.h"

namespace fenkcontextual {

namespace {

// Keep both columns free of duplicates, because the reverse transform uses the values as keys.
const ContextualTable& GreekRows() {
  static const ContextualTable rows = {
      {u"\u0789\u0700", u"\u0386"}, {u"\u0789\u0704", u"\u0388"}, {u"\u0789\u0706", u"\u0389"},
      {u"\u0789\u0708", u"\u038A"}, {u"\u0789\u070E", u"\u038C"}, {u"\u0789\u0713", u"\u038E"},
      {u"\u0789\u0717", u"\u038F"},
  };
  return rows;
}

// Swaps key and value, so 0x0789 0x0700 -> U+0386 becomes U+0386 -> 0x0789 0x0700. If two rows
// shared a value, the transform's constructor would keep the later one.
ContextualTable Reversed(const ContextualTable& table) {
  ContextualTable reversed;
  for (const auto& [key, value] : table) reversed.emplace_back(value, key);
  return reversed;
}

// Row order does not affect which key wins; length does. At 0x2F6F 0x2E56 0x30C3 the first two
// units are just a prefix and the third completes the three-unit key, though 0x2E56 0x30C3 is also
// a row. If 0x2B53 comes third instead, nothing matches at 0x2F6F, but a call at 0x2E56 finds the
// first row.
const ContextualTable& ChineseRows() {
  static const ContextualTable rows = {
      {u"\u2E56\u2B53", u"\u4E7E\u5764"},
      {u"\u2E56\u30C3", u"\u4E7E\u9686"},
      {u"\u2F6F\u2E56\u30C3", u"\u8BB8\u4E7E\u9686"},
      {u"\u2B2B\u31F9", u"\u523B\u753B"},
      {u"\u28F5\u31F9", u"\u52FE\u753B"},
      {u"\u2A2D\u3082", u"\u8863\u7740"},
      {u"\u34BE\u2EEC", u"\u77AD\u671B"},
      {u"\u34BE\u38D0", u"\u77AD\u54E8"},
      {u"\u2CD4\u320B", u"\u751A\u4F19"},
      {u"\u2CD4\u32E0", u"\u4EC0\u4E48"},
      {u"\u3550\u3550", u"\u85C9\u85C9"},
      {u"\u2DDF\u3550", u"\u72FC\u85C9"},
      {u"\u2BBE\u3550", u"\u6795\u85C9"},
      {u"\u3315\u3550", u"\u6170\u85C9"},
      {u"\u014F\u33E5", u"\u5831\u9053"},
      {u"\u35C6\u32AC", u"\u529D\u6212"},
      {u"\u49C7\u32E0", u"\u5E7A\u9EBD"},
      {u"\u4974\u2F8C\u342C", u"\u4E30\u90FD\u53BF"},
      {u"\u3109\u31F4", u"\u60F3\u8C61"},
      {u"\u330F\u2A1C", u"\u5FB5\u7FBD"},
      {u"\u3280\u2EB1", u"\u7CBE\u91C7"},
      {u"\u418F\u3ACC", u"\u718F\u9676"},
      {u"\u418F\u2CA0", u"\u718F\u67D3"},
      {u"\u2BB2\u348F", u"\u65BC\u620F"},
      {u"\u2BB2\u2936", u"\u65BC\u4E4E"},
      {u"\u31D8\u3611", u"\u94C1\u4E4E"},
      {u"\u3931\u3D6E", u"\u6D85\u69C3"},
      {u"\u2C9F\u28DA", u"\u65BD\u4E0E"},
      {u"\u2A5E\u2899", u"\u7F62\u4E86"},
      {u"\u3FF1\u3220", u"\u8367\u5E55"},
      {u"\u3157\u3267", u"\u9EBB\u98CE"},
  };
  return rows;
}

// Whether the source's language at the position is the one asked; a
// fixed-language source answers for the whole text when anyLanguageIfFixed.
template <class DataSource>
bool LanguageIs(DataSource& source, uint32_t position, uint16_t language, bool anyLanguageIfFixed) {
  // A fixed-language source passes here whatever its language is, even 279, and GetLanguage is not
  // asked.
  if (anyLanguageIfFixed && !source.IsLanguageTracking()) return true;
  return source.GetLanguage(position) == language;
}

// The base class calls IsApplicable through a cast to this type, so the method must stay
// accessible to it. The position it gets is where Transform was asked to start, which may be an
// attribute code before the key.
class CGreekFENKToUnicodeDataTransform
    : public TContextualDataTransform<CGreekFENKToUnicodeDataTransform,
                                      fenk::IFENKToUnicodeDataTransform> {
 public:
  CGreekFENKToUnicodeDataTransform() : TContextualDataTransform(GreekRows()) {}
  bool IsApplicable(DataSource& source, uint32_t position) {
    return LanguageIs(source, position, kGreekLanguage, true);
  }
};

class CGreekUnicodeToFENKDataTransform
    : public TContextualDataTransform<CGreekUnicodeToFENKDataTransform,
                                      fenk::IUnicodeToFENKDataTransform> {
 public:
  // The reversed table is a temporary; the base constructor copies its keys and values, so nothing
  // refers to it afterwards.
  CGreekUnicodeToFENKDataTransform() : TContextualDataTransform(Reversed(GreekRows())) {}
  bool IsApplicable(DataSource& source, uint32_t position) {
    return LanguageIs(source, position, kGreekLanguage, true);
  }
};

class CChsFENKToUnicodeDataTransform
    : public TContextualDataTransform<CChsFENKToUnicodeDataTransform,
                                      fenk::IFENKToUnicodeDataTransform> {
 public:
  CChsFENKToUnicodeDataTransform() : TContextualDataTransform(ChineseRows()) {}
  bool IsApplicable(DataSource& source, uint32_t position) {
    // Passing false makes the language count even in a fixed-language source, so these words stay
    // unconverted unless it reports 279.
    return LanguageIs(source, position, kChineseLanguage, false);
  }
};

// Transform returns pointers into this object's values, so it must outlive their use; a static
// does so until the process exits.
CGreekFENKToUnicodeDataTransform& GreekFENKToUnicode() {
  static CGreekFENKToUnicodeDataTransform transform;
  return transform;
}

CGreekUnicodeToFENKDataTransform& GreekUnicodeToFENK() {
  static CGreekUnicodeToFENKDataTransform transform;
  return transform;
}

CChsFENKToUnicodeDataTransform& ChsFENKToUnicode() {
  static CChsFENKToUnicodeDataTransform transform;
  return transform;
}

}  // namespace

fenk::IFENKToUnicodeDataTransform& GetGreekFENKToUnicodeDataTransform() {
  return GreekFENKToUnicode();
}

fenk::IUnicodeToFENKDataTransform& GetGreekUnicodeToFENKDataTransform() {
  return GreekUnicodeToFENK();
}

fenk::IFENKToUnicodeDataTransform& GetChsFENKToUnicodeDataTransform() { return ChsFENKToUnicode(); }

// True is no promise of a match. First and second units are tested separately: 0x2E56 0x31F9
// passes, as each stands in its place in some row, yet no row holds the pair and Transform returns
// null.
bool MayTransformAt(fenk::TICharacterDataSource<fenk::CFENKString>& source, uint32_t position) {
  const uint32_t length = source.GetLength();
  return GreekFENKToUnicode().MayBeginAt(source, position, length) ||
         ChsFENKToUnicode().MayBeginAt(source, position, length);
}

bool MayTransformAt(fenk::TICharacterDataSource<std::u16string>& source, uint32_t position) {
  // The keys here are single units, so the first unit alone decides and no second unit is read.
  return GreekUnicodeToFENK().MayBeginAt(source, position, source.GetLength());
}

uint32_t FindPossibleTransform(fenk::TICharacterDataSource<fenk::CFENKString>& source,
                               uint32_t position) {
  // One search for the first units of both tables.
  static const std::unique_ptr<const std::bitset<0x10000>> firstUnits = [] {
    // Works on a copy, so merging the Chinese units leaves the Greek table's own set unchanged.
    auto units = std::make_unique<std::bitset<0x10000>>(GreekFENKToUnicode().GetFirstUnits());
    *units |= ChsFENKToUnicode().GetFirstUnits();
    return units;
  }();
  // FindBegin is static and uses no table of its own, so the Greek class can search for both. A
  // unit in the merged set may belong to either table, hence the check of both at each candidate.
  return CGreekFENKToUnicodeDataTransform::FindBegin(
      source, position, *firstUnits, [&](uint32_t begin) { return MayTransformAt(source, begin); });
}

uint32_t FindPossibleTransform(fenk::TICharacterDataSource<std::u16string>& source,
                               uint32_t position) {
  // Stops at the first capital with tonos: for "ab" followed by U+0386, searched from 0, the
  // result is 2.
  return CGreekUnicodeToFENKDataTransform::FindBegin(
      source, position, GreekUnicodeToFENK().GetFirstUnits(),
      [&](uint32_t begin) { return MayTransformAt(source, begin); });
}

}  // namespace fenkcontextual
