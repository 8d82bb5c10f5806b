#pragma once
// Property-change events: an action tells its listeners which of its
// properties changed; listeners read the new value from the action itself.

#include <string>
#include <string_view>

#include "sgutil/core/collection.h"

namespace appframework {

// Names of the properties an action tells changes of.
inline constexpr std::u16string_view kPropertyText = u"text";
inline constexpr std::u16string_view kPropertyToolTipText = u"toolTipText";
inline constexpr std::u16string_view kPropertyDescription = u"description";
inline constexpr std::u16string_view kPropertyImage = u"image";
inline constexpr std::u16string_view kPropertyChecked = u"checked";
inline constexpr std::u16string_view kPropertyEnabled = u"enabled";
// Named for listeners; no action of the framework fires them.
inline constexpr std::u16string_view kPropertyResult = u"result";
inline constexpr std::u16string_view kPropertyHandled = u"handled";

class CPropertyChangeEvent {
 public:
  explicit CPropertyChangeEvent(std::u16string_view property) : m_property(property) {}
  virtual ~CPropertyChangeEvent() = default;
  virtual std::u16string GetProperty() const { return m_property; }

 private:
  std::u16string m_property;
};

class IPropertyChangeListener {
 public:
  virtual ~IPropertyChangeListener() = default;
  // Called on the user-interface thread after the new value is stored.
  virtual void PropertyChange(const CPropertyChangeEvent& event) = 0;
};

// Tells one listener of an event; applied by the listener collection.
class PropertyChangeFirer : public sgutil::TCollection<IPropertyChangeListener>::Functor {
 public:
  explicit PropertyChangeFirer(const CPropertyChangeEvent* event) : m_event(event) {}
  void operator()(IPropertyChangeListener* listener) const override {
    listener->PropertyChange(*m_event);
  }

 private:
  const CPropertyChangeEvent* m_event;
};

}  // namespace appframework
