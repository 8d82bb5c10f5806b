#pragma once
// Conversion algorithms: one step of a whole-text conversion from a
// character data source into an output string, with optional pre-,
// fallback and output transforms (fenkbase/conversion/datatransform.h). A caller
// starts at position 0 with an empty output and repeats ConvertNext with
// the same output until it returns false.
//
// A step: a pre-transform may take the text at the position over;
// otherwise the character is converted, and when nothing converts it a
// fallback transform may take it; a character that nothing takes is left
// to the algorithm's Unconverted (Unicode to FENK writes the replacement
// character for it, the others drop it) and the position moves on by its
// length. An output transform then
// passes over the output again; it must give the same result when run over
// text it has already transformed, and must always advance. The pass
// starts at the character that this step's output begins or completes
// (with up to 32 units before it readable as context), so an output
// transform must take the text over one character at a time, as the
// substitute-character transforms do: a stretch that would begin in
// earlier text is not offered again.
//
// An algorithm holds no state but its session; it is built for one step.
// The four directions:
//   CFENKToUnicodeConversionAlgorithm   FENK source, Unicode output
//   CUnicodeToFENKConversionAlgorithm   Unicode source, FENK output
//   CFENKToCodePageConversionAlgorithm  FENK source, code-page output
//   CCodePageToFENKConversionAlgorithm  code-page source, FENK output

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>

#include "fenkbase/conversion/datatransform.h"
#include "fenkbase/strings/characterdatasource.h"
#include "fenkbase/strings/codepagestringdatasource.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/strings/fenkstringdatasource.h"
#include "fenkbase/strings/unicodestringdatasource.h"
#include "sgutil/core/mngpointer.h"

namespace sgutil {
class CSession;
}

namespace fenk {

template <class SourceString, class TargetSource, class Output, class Transform,
          class OutputTransform>
class TConversionAlgorithm {
 public:
  using Source = TICharacterDataSource<SourceString>;
  using Target = TICharacterDataSource<Output>;

  explicit TConversionAlgorithm(sgutil::CSession* session) : m_session(session) {}
  TConversionAlgorithm(const TConversionAlgorithm&) = delete;
  TConversionAlgorithm& operator=(const TConversionAlgorithm&) = delete;

  // One step from the position; false, leaving next unchanged, when the
  // position is at or beyond the source's end.
  bool ConvertNext(int32_t mode, Source& source, uint32_t position, uint32_t& next, Output& output,
                   Transform* preTransform, Transform* fallbackTransform,
                   OutputTransform* outputTransform) {
    const uint32_t length = source.GetLength();
    if (position >= length) return false;
    const std::size_t before = output.size();
    uint32_t consumed = Offer(preTransform, source, position, length, output);
    if (consumed == 0) {
      ConvertCharacter(mode, source, position, consumed, output);
      if (consumed == 0) consumed = Offer(fallbackTransform, source, position, length, output);
      if (consumed == 0) {
        Unconverted(mode, source, position, output);
        consumed = std::max<uint32_t>(1, source.GetCharacterLength(position));
      }
    }
    next = std::min(position + consumed, length);
    if (outputTransform != nullptr) PassOutputTransform(*outputTransform, source, before, output);
    return true;
  }

  // Appends the conversion of the character at the position; consumed is
  // the number of source units taken, 0 when it has no conversion.
  virtual void ConvertCharacter(int32_t mode, Source& source, uint32_t position, uint32_t& consumed,
                                Output& output) = 0;

  // What stands in the output for a character that nothing converts;
  // nothing unless the algorithm says otherwise.
  virtual void Unconverted(int32_t, Source&, uint32_t, Output&) {}

  // A new data source over a copy of the text, of the output's kind, in the
  // algorithm's session, with the language the source reports for
  // position 0 and fixed when the source's is.
  sgutil::TMngPointer<Target> CreateTargetDataSource(Source& source, const Output& text) {
    return sgutil::TMngPointer<Target>(
        new TargetSource(m_session, text, source.GetLanguage(0), !source.IsLanguageTracking()));
  }

 protected:
  ~TConversionAlgorithm() = default;
  sgutil::CSession* GetSession() const { return m_session; }

 private:
  // Lets a transform take the text at the position; returns how much it
  // took. What it returns stays in the output even when it took nothing.
  static uint32_t Offer(Transform* transform, Source& source, uint32_t position, uint32_t length,
                        Output& output) {
    if (transform == nullptr) return 0;
    uint32_t end = position;
    uint32_t count = 0;
    const auto* units = transform->Transform(source, position, length, end, count);
    if (units != nullptr && count > 0) output.append(units, count);
    return end > position ? std::min(end, length) - position : 0;
  }

  // The output transform passes over the text that can still change: from
  // the character boundary at or before what this step added, with some
  // text before it to look back at. Text before that was passed over in an
  // earlier step and, the transform being stable, would come out the same;
  // so a whole conversion stays linear in the text's length.
  void PassOutputTransform(OutputTransform& transform, Source& source, std::size_t before,
                           Output& output) {
    constexpr std::size_t kLookBack = 32;
    const std::size_t contextStart = before > kLookBack ? before - kLookBack : 0;
    // The target views the output, which stays as it is until the pass
    // ends: the new text is built apart and put in place at the end, so a
    // step copies no text and allocates no source.
    TargetSource target(m_session, output.data() + contextStart,
                        static_cast<uint32_t>(output.size() - contextStart), source.GetLanguage(0),
                        !source.IsLanguageTracking());
    const uint32_t n = target.GetLength();
    uint32_t i = static_cast<uint32_t>(before - contextStart);
    // FENK codes and Unicode marks may complete the character before them,
    // so the pass starts where that character starts. Code-page characters
    // never join across steps, and a double-byte character's boundaries
    // cannot be found backward: there the new text starts a character.
    if constexpr (!std::is_same_v<Output, std::string>) i = target.FindCharacterBoundary(i, false);
    // The text from i on is rebuilt; what comes before stays.
    const std::size_t rebuildFrom = contextStart + i;
    Output rebuilt;
    while (i < n) {
      uint32_t next = i;
      uint32_t count = 0;
      const auto* units = transform.Transform(target, i, n, next, count);
      // A transform that does not advance would never end: its stretch
      // is then taken over as it stands, one unit.
      if (next <= i) next = i + 1;
      next = std::min(next, n);
      if (units != nullptr) {
        rebuilt.append(units, count);
      } else {
        rebuilt.append(output, contextStart + i, next - i);
      }
      i = next;
    }
    output.replace(rebuildFrom, Output::npos, rebuilt);
  }

  sgutil::CSession* m_session;
};

class CFENKToUnicodeConversionAlgorithm final
    : public TConversionAlgorithm<CFENKString, CUnicodeStringDataSource, std::u16string,
                                  IFENKToUnicodeDataTransform, IUnicodeDataTransform> {
 public:
  using TConversionAlgorithm::TConversionAlgorithm;
  void ConvertCharacter(int32_t mode, Source& source, uint32_t position, uint32_t& consumed,
                        std::u16string& output) override;
};

class CUnicodeToFENKConversionAlgorithm final
    : public TConversionAlgorithm<std::u16string, CFENKStringDataSource, CFENKString,
                                  IUnicodeToFENKDataTransform, IFENKDataTransform> {
 public:
  using TConversionAlgorithm::TConversionAlgorithm;
  void ConvertCharacter(int32_t mode, Source& source, uint32_t position, uint32_t& consumed,
                        CFENKString& output) override;
  void Unconverted(int32_t mode, Source& source, uint32_t position, CFENKString& output) override;
};

class CFENKToCodePageConversionAlgorithm final
    : public TConversionAlgorithm<CFENKString, CCodePageStringDataSource, std::string,
                                  IFENKToCodePageDataTransform, ICodePageDataTransform> {
 public:
  using TConversionAlgorithm::TConversionAlgorithm;
  // In the code page of the language at the position.
  void ConvertCharacter(int32_t mode, Source& source, uint32_t position, uint32_t& consumed,
                        std::string& output) override;
};

class CCodePageToFENKConversionAlgorithm final
    : public TConversionAlgorithm<std::string, CFENKStringDataSource, CFENKString,
                                  ICodePageToFENKDataTransform, IFENKDataTransform> {
 public:
  using TConversionAlgorithm::TConversionAlgorithm;
  void ConvertCharacter(int32_t mode, Source& source, uint32_t position, uint32_t& consumed,
                        CFENKString& output) override;
};

}  // namespace fenk
