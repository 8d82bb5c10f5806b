/*
 * Keeps an action's properties and reports changes to its listeners. The setters for text, tool
 * tip, description, images, enabled and checked state compare first, store, then go through
 * FirePropertyChange, so a listener that reads the action back sees the new value. The id, command
 * id, accelerator and menu creator are stored with no event. Registration goes to two lists in
 * step: one is searched for duplicates, the other does the telling.
 */
#include "appframework/actions/action.h"

#include <algorithm>

namespace appframework {

CAction::CAction(const std::u16string& text) : m_text(text) {}

CAction::CAction(const std::u16string& text, int32_t style) : m_text(text), m_style(style) {}

CAction::CAction(const std::u16string& text, const sgutil::TMngPointer<CImageDescriptor>& image)
    : m_text(text), m_image(image) {}

void CAction::AddPropertyChangeListener(IPropertyChangeListener* listener) {
  // A listener counts once however often it is added, so one removal ends its registration.
  if (std::find(m_registered.begin(), m_registered.end(), listener) != m_registered.end()) return;
  m_registered.push_back(listener);
  m_listeners.Add(listener);
}

void CAction::RemovePropertyChangeListener(IPropertyChangeListener* listener) {
  auto found = std::find(m_registered.begin(), m_registered.end(), listener);
  if (found == m_registered.end()) return;
  m_registered.erase(found);
  m_listeners.Remove(listener);
}

void CAction::FirePropertyChange(std::u16string_view property) {
  // The event is a local and the firer gets its address, so it must not be kept past this call.
  const CPropertyChangeEvent event(property);
  m_listeners.Fire(PropertyChangeFirer(&event));
}

void CAction::SetAccelerator(int32_t keyCode) { m_accelerator = keyCode; }

void CAction::SetActionDefinitionId(const std::u16string& id) { m_commandId = id; }

void CAction::SetChecked(bool checked) {
  if (m_checked == checked) return;
  m_checked = checked;
  FirePropertyChange(kPropertyChecked);
}

void CAction::SetDescription(const std::u16string& description) {
  if (m_description == description) return;
  m_description = description;
  FirePropertyChange(kPropertyDescription);
}

void CAction::SetDisabledImageDescriptor(const sgutil::TMngPointer<CImageDescriptor>& image) {
  // Compared by object, not by picture: another descriptor of the same image still fires.
  if (m_disabledImage.Get() == image.Get()) return;
  m_disabledImage = image;
  // Shares the property name of the normal image, so the event does not say which of the two
  // changed.
  FirePropertyChange(kPropertyImage);
}

void CAction::SetEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  FirePropertyChange(kPropertyEnabled);
}

void CAction::SetId(const std::u16string& id) { m_id = id; }

void CAction::SetImageDescriptor(const sgutil::TMngPointer<CImageDescriptor>& image) {
  if (m_image.Get() == image.Get()) return;
  m_image = image;
  FirePropertyChange(kPropertyImage);
}

void CAction::SetMenuCreator(const sgutil::TMngPointer<IMenuCreator>& creator) {
  if (m_menuCreator.Get() == creator.Get()) return;
  if (creator.Get() != nullptr) m_style = kActionStyleDropDownMenu;
  m_menuCreator = creator;
}

void CAction::SetText(const std::u16string& text) {
  if (m_text == text) return;
  m_text = text;
  FirePropertyChange(kPropertyText);
}

void CAction::SetToolTipText(const std::u16string& text) {
  if (m_toolTipText == text) return;
  m_toolTipText = text;
  FirePropertyChange(kPropertyToolTipText);
}

}  // namespace appframework
