#pragma once
// CAnnotation: a mark on a range of a text (the range is kept apart, by
// whoever holds the annotation, as a CPosition): its type names the kind of
// mark, its text what is shown for it; persistent and marked are flags its
// users keep. Shared through managed pointers; user-interface thread only.

#include <string>
#include <utility>

namespace appframework {

class CAnnotation {
 public:
  CAnnotation(std::u16string type, bool persistent, std::u16string text)
      : m_persistent(persistent), m_text(std::move(text)), m_type(std::move(type)) {}
  virtual ~CAnnotation() = default;

  virtual std::u16string GetText() const { return m_text; }
  virtual std::u16string GetType() const { return m_type; }
  virtual bool IsMarked() const { return m_marked; }
  virtual bool IsPersistent() const { return m_persistent; }
  virtual void SetMarked(bool marked) { m_marked = marked; }
  virtual void SetText(const std::u16string& text) { m_text = text; }
  virtual void SetType(const std::u16string& type) { m_type = type; }

 private:
  bool m_persistent;
  bool m_marked = false;
  std::u16string m_text;
  std::u16string m_type;
};

}  // namespace appframework
