#include "appframework/parts/workbenchpart.h"

#include <algorithm>

namespace appframework {

void* CWorkbenchPart::GetAdapter(const std::type_info& type) {
  if (type == typeid(IWorkbenchPart)) return static_cast<IWorkbenchPart*>(this);
  return nullptr;
}

void CWorkbenchPart::AddPropertyListener(IPropertyListener* listener) {
  m_propertyListeners.push_back(listener);
}

void CWorkbenchPart::RemovePropertyListener(IPropertyListener* listener) {
  const auto found = std::find(m_propertyListeners.begin(), m_propertyListeners.end(), listener);
  if (found != m_propertyListeners.end()) m_propertyListeners.erase(found);
}

// The round runs over a copy, so listeners may change the list; a listener
// removed meanwhile may already be destroyed, so each one is looked up in the
// live list (by address only) before it is told.
void CWorkbenchPart::FirePropertyChange(uint32_t propertyId) {
  const std::vector<IPropertyListener*> round = m_propertyListeners;
  for (IPropertyListener* listener : round) {
    if (std::find(m_propertyListeners.begin(), m_propertyListeners.end(), listener) ==
        m_propertyListeners.end()) {
      continue;
    }
    listener->PropertyChanged(propertyId);
  }
}

void CWorkbenchPart::SetPartName(const std::u16string& name) {
  m_partName = name;
  FirePropertyChange(kPropertyIdPartName);
  FirePropertyChange(kPropertyIdTitle);
}

void CWorkbenchPart::SetContentDescription(const std::u16string& description) {
  m_contentDescription = description;
  FirePropertyChange(kPropertyIdContentDescription);
  FirePropertyChange(kPropertyIdTitle);
}

void CWorkbenchPart::SetTitleImage(const sgutil::TMngPointer<CImage>& image) {
  if (image.Get() == m_titleImage.Get()) return;
  m_titleImage = image;
  FirePropertyChange(kPropertyIdTitle);
}

void CWorkbenchPart::SetTitleToolTip(const std::u16string& toolTip) {
  if (toolTip == m_titleToolTip) return;
  m_titleToolTip = toolTip;
  FirePropertyChange(kPropertyIdTitle);
}

}  // namespace appframework
