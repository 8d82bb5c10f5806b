/*
 * Builds a native menu from a template of little-endian 16-bit words. After a version word come
 * records of flags, id, text length and text, and an end record closes each level. Fill calls
 * itself for pop-ups while one reader moves on through the bytes, so nested records lie directly
 * after their pop-up's record. On failure each level destroys the menu it made.
 */
#include "sgctls/menuresource.h"

#include <optional>
#include <string>

#include "sgutil/resources/applicationresources.h"

namespace sgctls {

namespace {

constexpr uint16_t kVersion = 1;
constexpr uint16_t kPopup = 1;
constexpr uint16_t kSeparator = 2;
// An end record carries id, length and text fields like the others; they are read and ignored.
constexpr uint16_t kEndOfLevel = 0x80;
// The top level counts as the first.
constexpr int kMaximumDepth = 8;

class CTemplateReader {
 public:
  explicit CTemplateReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

  bool Word(uint16_t& value) {
    // m_at never exceeds the size, so the difference cannot wrap.
    if (m_bytes.size() - m_at < 2) return false;
    value = static_cast<uint16_t>(m_bytes[m_at] | (m_bytes[m_at + 1] << 8));
    m_at += 2;
    return true;
  }
  bool Text(uint16_t units, std::u16string& text) {
    // Compared with what is left, so that no sum of untrusted values is
    // formed.
    if ((m_bytes.size() - m_at) / 2 < units) return false;
    text.resize(units);
    for (uint16_t i = 0; i < units; ++i) {
      text[i] = static_cast<char16_t>(m_bytes[m_at] | (m_bytes[m_at + 1] << 8));
      m_at += 2;
    }
    return true;
  }
  bool AtEnd() const { return m_at == m_bytes.size(); }

  // Appends the records of one level to the menu, up to its end record.
  bool Fill(platform::MenuHandle menu, int depth) {
    for (;;) {
      uint16_t flags = 0, id = 0, units = 0;
      std::u16string text;
      if (!Word(flags) || !Word(id) || !Word(units) || !Text(units, text)) return false;
      // The flags are compared as whole values, not bit by bit, so a combination such as 3 is
      // refused below.
      if (flags == kEndOfLevel) return true;
      if (flags == kSeparator) {
        if (!platform::AppendMenu(menu, platform::kMfSeparator, 0, u"")) return false;
      } else if (flags == kPopup) {
        // The bar has depth 1, so a pop-up at depth 8 is still made and one inside it is refused.
        if (depth + 1 > kMaximumDepth) return false;
        const platform::MenuHandle popup = platform::CreatePopupMenu();
        // The pop-up is filled before it is attached. Until then no menu owns it, so a failure
        // must destroy it here; once attached, it goes with its parent.
        if (!Fill(popup, depth + 1) ||
            !platform::AppendMenu(menu, platform::kMfPopup, static_cast<uintptr_t>(popup), text)) {
          platform::DestroyMenu(popup);
          return false;
        }
      } else if (flags == 0) {
        if (!platform::AppendMenu(menu, platform::kMfString, id, text)) return false;
      } else {
        return false;
      }
    }
  }

 private:
  std::span<const uint8_t> m_bytes;
  size_t m_at = 0;
};

}  // namespace

platform::MenuHandle CreateMenuFromTemplate(std::span<const uint8_t> bytes) {
  CTemplateReader reader(bytes);
  uint16_t version = 0;
  if (!reader.Word(version) || version != kVersion) return platform::kNoMenu;
  const platform::MenuHandle menu = platform::CreateMenu();
  // The bar needs its own end record, and nothing may follow it. Destroying the bar also destroys
  // the pop-ups already attached.
  if (!reader.Fill(menu, 1) || !reader.AtEnd()) {
    platform::DestroyMenu(menu);
    return platform::kNoMenu;
  }
  return menu;
}

platform::MenuHandle LoadMenuResource(uint16_t id) {
  const std::optional<std::span<const uint8_t>> bytes =
      sgutil::FindApplicationResource(sgutil::kResourceMenu, sgutil::CResourceName(id));
  // A missing resource and a damaged one give the same answer.
  return bytes ? CreateMenuFromTemplate(*bytes) : platform::kNoMenu;
}

platform::MenuHandle LoadMenuResource(std::u16string_view name) {
  const std::optional<std::span<const uint8_t>> bytes =
      sgutil::FindApplicationResource(sgutil::kResourceMenu, sgutil::CResourceName(name));
  return bytes ? CreateMenuFromTemplate(*bytes) : platform::kNoMenu;
}

}  // namespace sgctls
