/*
 * Stores annotations with their positions and tells listeners when the set changes. Entries are
 * keyed by the annotation's address, so identity counts and not equal content. Most changing
 * methods take a notify flag: a caller can make several changes silently and then call
 * FireModelChanged once. RemoveAnnotationsOfType does this for the model class here and falls back
 * to one removal at a time for other models.
 */
#include "ureappframework/browser/researchannotationmodel.h"

#include <algorithm>

#include "fenkbase/document/document.h"

namespace ureappframework {

void CResearchAnnotationModel::AddAnnotationModelListener(
    IResearchAnnotationModelListener* listener) {
  // A listener is entered once, so adding it twice brings one call per change and a single removal
  // suffices. The list holds plain pointers; a listener must be removed before it is destroyed.
  if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) {
    m_listeners.push_back(listener);
  }
}

void CResearchAnnotationModel::RemoveAnnotationModelListener(
    IResearchAnnotationModelListener* listener) {
  const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
  if (found != m_listeners.end()) m_listeners.erase(found);
}

void CResearchAnnotationModel::Connect(const sgutil::TMngPointer<fenk::IDocument>& document) {
  // Set before the hook runs, so OnConnected can already use the document; Disconnect likewise
  // clears it first, and OnDisconnected no longer finds it.
  m_document = document;
  OnConnected();
}

void CResearchAnnotationModel::Disconnect() {
  m_document = sgutil::TMngPointer<fenk::IDocument>();
  OnDisconnected();
}

// Gives a null position for an annotation the model does not hold.
PositionPointer CResearchAnnotationModel::GetPosition(const AnnotationPointer& annotation) const {
  const auto found = m_annotations.find(annotation.Get());
  return found == m_annotations.end() ? PositionPointer() : found->second.second;
}

// Takes no notify flag: a loop over this method informs the listeners once per erased entry. The
// iterator must point at an entry, not at the end.
void CResearchAnnotationModel::RemoveAnnotationAt(AnnotationIterator& next, AnnotationIterator at) {
  next = m_annotations.erase(at);
  FireModelChanged();
}

void CResearchAnnotationModel::AddAnnotation(const AnnotationPointer& annotation,
                                             const PositionPointer& position, bool notify) {
  if (annotation == nullptr) return;
  // Adding an annotation that is already held replaces its position and makes no second entry.
  m_annotations[annotation.Get()] = {annotation, position};
  if (notify) FireModelChanged();
}

void CResearchAnnotationModel::RemoveAnnotation(const AnnotationPointer& annotation, bool notify) {
  const auto found = m_annotations.find(annotation.Get());
  if (found == m_annotations.end()) return;
  m_annotations.erase(found);
  if (notify) FireModelChanged();
}

void CResearchAnnotationModel::RemoveAllAnnotations(bool notify) {
  if (m_annotations.empty()) return;
  m_annotations.clear();
  if (notify) FireModelChanged();
}

void CResearchAnnotationModel::FireModelChanged() {
  // Works on a copy because a listener may add or remove listeners while being called, which would
  // upset a walk over the member. One removed during the round is still called in it; one added
  // waits for the next.
  const std::vector<IResearchAnnotationModelListener*> listeners = m_listeners;
  for (IResearchAnnotationModelListener* listener : listeners)
    listener->AnnotationModelChanged(this);
}

void CResearchAnnotationModel::AnnotationChanged(const AnnotationPointer& annotation, bool notify) {
  if (notify && m_annotations.count(annotation.Get()) != 0) FireModelChanged();
}

void CResearchAnnotationModel::ModifyAnnotation(const AnnotationPointer& annotation,
                                                const PositionPointer& position, bool notify) {
  // A null position means removal. An annotation the model does not hold is ignored and not added,
  // unlike in AddAnnotation.
  if (position == nullptr) {
    RemoveAnnotation(annotation, notify);
    return;
  }
  const auto found = m_annotations.find(annotation.Get());
  if (found == m_annotations.end()) return;
  found->second.second = position;
  if (notify) FireModelChanged();
}

// Sends no notification itself; the result tells the caller whether one is due. The walk goes on
// from the iterator erase returns, since the erased one is no longer valid.
bool CResearchAnnotationModel::EraseAnnotationsOfType(const std::u16string& type) {
  bool erased = false;
  for (auto at = m_annotations.begin(); at != m_annotations.end();) {
    if (at->second.first->GetType() == type) {
      at = m_annotations.erase(at);
      erased = true;
    } else {
      ++at;
    }
  }
  return erased;
}

namespace {

AnnotationPointer MakeResearchAnnotation(const char16_t* type) {
  return AnnotationPointer(new appframework::CAnnotation(type, false, u""));
}

}  // namespace

AnnotationPointer CreateSynchronizationAnnotation() {
  return MakeResearchAnnotation(kSynchronizationAnnotationType);
}
AnnotationPointer CreateSearchAnnotation() { return MakeResearchAnnotation(kSearchAnnotationType); }
AnnotationPointer CreateCitationAnnotation() {
  return MakeResearchAnnotation(kCitationAnnotationType);
}

void RemoveAnnotationsOfType(const std::u16string& type, IResearchAnnotationModel& model) {
  if (auto* own = dynamic_cast<CResearchAnnotationModel*>(&model)) {
    if (own->EraseAnnotationsOfType(type)) own->FireModelChanged();
    return;
  }
  // Another model can only erase with a notification each; the matches are
  // taken first so that a listener changing the model cannot upset the walk.
  std::vector<AnnotationPointer> matching;
  for (auto at = model.GetAnnotationsBegin(); at != model.GetAnnotationsEnd(); ++at) {
    if (at->second.first->GetType() == type) matching.push_back(at->second.first);
  }
  for (const AnnotationPointer& annotation : matching) model.RemoveAnnotation(annotation);
}

}  // namespace ureappframework
