#pragma once
// Writes menu templates as the resource compiler does
// (docs/formats/resources.md, kind 4): the version word, then one record
// per pop-up, item, separator and end of a level. Tests build valid
// templates with it and damage them from there.

#include <cstdint>
#include <string>
#include <vector>

namespace resourcewriters {

class CMenuTemplateWriter {
 public:
  CMenuTemplateWriter() { Word(1); }

  CMenuTemplateWriter& Popup(const std::u16string& text) { return Record(1, 0, text); }
  CMenuTemplateWriter& Item(uint16_t id, const std::u16string& text) { return Record(0, id, text); }
  CMenuTemplateWriter& Separator() { return Record(2, 0, u""); }
  CMenuTemplateWriter& End() { return Record(0x80, 0, u""); }
  // Any record, for flags the format does not know.
  CMenuTemplateWriter& Record(uint16_t flags, uint16_t id, const std::u16string& text) {
    Word(flags);
    Word(id);
    Word(static_cast<uint16_t>(text.size()));
    for (char16_t unit : text) Word(unit);
    return *this;
  }

  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

 private:
  void Word(uint16_t value) {
    m_bytes.push_back(static_cast<uint8_t>(value));
    m_bytes.push_back(static_cast<uint8_t>(value >> 8));
  }
  std::vector<uint8_t> m_bytes;
};

}  // namespace resourcewriters
