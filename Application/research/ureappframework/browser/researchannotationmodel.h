#pragma once
// The annotations an annotated input carries into the research document
// browser (the place that was asked for, search hits, the place reached by
// synchronization), each with its text position, and the listeners told
// when the set changes. Each annotation object is held at most once; the
// model iterates in the order of the annotations' identities, not of their
// text positions. Listeners are not owned and remove themselves before
// they die; they are told over a copy of the list, so one added or removed
// during a notification changes who is told only from the next one on.
// User-interface thread only.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "appframework/widgets/annotation.h"
#include "appframework/widgets/position.h"
#include "fenkbase/document/document.h"
#include "sgutil/core/mngpointer.h"

namespace ureappframework {

class IResearchAnnotationModel;

class IResearchAnnotationModelListener {
 public:
  virtual ~IResearchAnnotationModelListener() = default;
  virtual void AnnotationModelChanged(IResearchAnnotationModel* model) = 0;
};

using AnnotationPointer = sgutil::TMngPointer<appframework::CAnnotation>;
using PositionPointer = sgutil::TMngPointer<appframework::CPosition>;
// Keyed by the annotation object; the value holds the shared annotation and
// its position.
using AnnotationMap =
    std::map<const appframework::CAnnotation*, std::pair<AnnotationPointer, PositionPointer>>;
using AnnotationIterator = AnnotationMap::const_iterator;

class IResearchAnnotationModel {
 public:
  virtual ~IResearchAnnotationModel() = default;
  // Adds the annotation, or gives it the new position; notifies.
  virtual void AddAnnotation(const AnnotationPointer& annotation,
                             const PositionPointer& position) = 0;
  // Not added again when present.
  virtual void AddAnnotationModelListener(IResearchAnnotationModelListener* listener) = 0;
  virtual void Connect(const sgutil::TMngPointer<fenk::IDocument>& document) = 0;
  virtual void Disconnect() = 0;
  virtual AnnotationIterator GetAnnotationsBegin() const = 0;
  virtual AnnotationIterator GetAnnotationsEnd() const = 0;
  // Empty when the annotation is not in the model.
  virtual PositionPointer GetPosition(const AnnotationPointer& annotation) const = 0;
  // Erases the pair at at, sets next to the pair after it, then notifies.
  virtual void RemoveAnnotationAt(AnnotationIterator& next, AnnotationIterator at) = 0;
  // Notifies only when the annotation was present.
  virtual void RemoveAnnotation(const AnnotationPointer& annotation) = 0;
  // Removes the first occurrence.
  virtual void RemoveAnnotationModelListener(IResearchAnnotationModelListener* listener) = 0;
  // Notifies only when the model was not empty.
  virtual void RemoveAllAnnotations() = 0;
};

class CResearchAnnotationModel : public IResearchAnnotationModel {
 public:
  CResearchAnnotationModel() = default;
  CResearchAnnotationModel(const CResearchAnnotationModel&) = delete;
  CResearchAnnotationModel& operator=(const CResearchAnnotationModel&) = delete;

  void AddAnnotation(const AnnotationPointer& annotation,
                     const PositionPointer& position) override {
    AddAnnotation(annotation, position, true);
  }
  void AddAnnotationModelListener(IResearchAnnotationModelListener* listener) override;
  void Connect(const sgutil::TMngPointer<fenk::IDocument>& document) override;
  void Disconnect() override;
  AnnotationIterator GetAnnotationsBegin() const override { return m_annotations.begin(); }
  AnnotationIterator GetAnnotationsEnd() const override { return m_annotations.end(); }
  PositionPointer GetPosition(const AnnotationPointer& annotation) const override;
  void RemoveAnnotationAt(AnnotationIterator& next, AnnotationIterator at) override;
  void RemoveAnnotation(const AnnotationPointer& annotation) override {
    RemoveAnnotation(annotation, true);
  }
  void RemoveAnnotationModelListener(IResearchAnnotationModelListener* listener) override;
  void RemoveAllAnnotations() override { RemoveAllAnnotations(true); }

  virtual void AddAnnotation(const AnnotationPointer& annotation, const PositionPointer& position,
                             bool notify);
  virtual void RemoveAnnotation(const AnnotationPointer& annotation, bool notify);
  virtual void RemoveAllAnnotations(bool notify);
  virtual void OnConnected() {}
  virtual void OnDisconnected() {}
  virtual void FireModelChanged();
  virtual void AnnotationChanged(const AnnotationPointer& annotation, bool notify);
  // An empty position removes the annotation.
  virtual void ModifyAnnotation(const AnnotationPointer& annotation,
                                const PositionPointer& position, bool notify);

  // Erases every annotation whose type is exactly type without notifying;
  // true when any was erased.
  bool EraseAnnotationsOfType(const std::u16string& type);
  size_t GetAnnotationCount() const { return m_annotations.size(); }

 private:
  std::vector<IResearchAnnotationModelListener*> m_listeners;
  AnnotationMap m_annotations;
  sgutil::TMngPointer<fenk::IDocument> m_document;
};

inline constexpr char16_t kSynchronizationAnnotationType[] =
    u"sg.ui.text.annotation.synchronization";
inline constexpr char16_t kSearchAnnotationType[] = u"sg.ui.text.annotation.search";
inline constexpr char16_t kCitationAnnotationType[] = u"sg.ui.text.annotation.citation";

AnnotationPointer CreateSynchronizationAnnotation();
AnnotationPointer CreateSearchAnnotation();
AnnotationPointer CreateCitationAnnotation();

// Removes every annotation of exactly that type and tells the listeners
// once when any went (a model of thousands of search hits is redrawn once,
// and a listener that changes the model cannot disturb the walk).
void RemoveAnnotationsOfType(const std::u16string& type, IResearchAnnotationModel& model);

}  // namespace ureappframework
