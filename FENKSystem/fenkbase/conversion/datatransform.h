#pragma once
// Data transforms: objects that take over pieces of a text while it is
// converted. At a position the conversion offers the transform the source;
// a transform that takes the text over up to `end` returns `count` units
// that replace it, and the conversion goes on at `end`. A null result (count
// 0 or meaningless) offers no replacement for that stretch. The units
// returned belong to the transform and stay valid until its next call.
//
// The interfaces differ only in the units of source and result:
//   IFENKDataTransform             FENK source, FENK codes
//   IFENKToUnicodeDataTransform    FENK source, Unicode units
//   IUnicodeToFENKDataTransform    Unicode source, FENK codes
//   IUnicodeDataTransform          Unicode source, Unicode units
//   ICodePageDataTransform         code-page source, bytes
//   IFENKToCodePageDataTransform   FENK source, bytes
//   ICodePageToFENKDataTransform   code-page source, FENK codes
//
// Transforms are not shared between threads.

#include <cstdint>
#include <string>

#include "fenkbase/strings/characterdatasource.h"
#include "fenkbase/strings/fenkstring.h"

namespace fenk {

// Names the unit and source types of a transform interface.
template <class Unit, class Source>
class TDataTransformTypeTraits {
 public:
  using UnitType = Unit;
  using SourceType = Source;
  using SourceString = Source;
};

template <class Unit, class SourceString>
class TIDataTransform : public TDataTransformTypeTraits<Unit, SourceString> {
 public:
  using Result = Unit;
  using DataSource = TICharacterDataSource<SourceString>;

  virtual ~TIDataTransform() = default;
  // length is the source's length, passed in.
  virtual const Unit* Transform(DataSource& source, uint32_t position, uint32_t length,
                                uint32_t& end, uint32_t& count) = 0;
};

class IFENKDataTransform : public TIDataTransform<char16_t, CFENKString> {};
class IFENKToUnicodeDataTransform : public TIDataTransform<char16_t, CFENKString> {};
class IUnicodeToFENKDataTransform : public TIDataTransform<char16_t, std::u16string> {};
class IUnicodeDataTransform : public TIDataTransform<char16_t, std::u16string> {};
class ICodePageDataTransform : public TIDataTransform<char, std::string> {};
class IFENKToCodePageDataTransform : public TIDataTransform<char, CFENKString> {};
class ICodePageToFENKDataTransform : public TIDataTransform<char16_t, std::string> {};

// Runs a first and then a second transform of the same interface (raw
// pointers owned by the creator; the second may be null): the second
// starts where the first stopped, and the result is both results one after
// the other.
template <class Interface>
class TCompoundDataTransform : public Interface {
 public:
  using Unit = typename Interface::Result;
  using DataSource = typename Interface::DataSource;

  TCompoundDataTransform(Interface* first, Interface* second) : m_first(first), m_second(second) {}

  const Unit* Transform(DataSource& source, uint32_t position, uint32_t length, uint32_t& end,
                        uint32_t& count) override {
    end = position;
    count = 0;
    if (position == length) return nullptr;
    // No room is reserved ahead: a step runs at every character, and most
    // transforms take nothing there.
    m_buffer.clear();
    for (Interface* transform : {m_first, m_second}) {
      if (transform == nullptr) break;
      if (end >= length) continue;
      uint32_t partCount = 0;
      const Unit* units = transform->Transform(source, end, length, end, partCount);
      if (units != nullptr && partCount > 0) m_buffer.append(units, partCount);
    }
    count = static_cast<uint32_t>(m_buffer.size());
    return m_buffer.empty() ? nullptr : m_buffer.data();
  }

 private:
  Interface* m_first;
  Interface* m_second;
  std::basic_string<Unit> m_buffer;
};

}  // namespace fenk
