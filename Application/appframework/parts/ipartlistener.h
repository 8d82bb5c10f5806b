#pragma once
// Listeners of a page's parts and of a window's pages; the page and the
// window tell them and never own them. User-interface thread only.

namespace appframework {

class IWorkbenchPage;
class IWorkbenchPart;
class IWorkbenchPartReference;

class IPartListener {
 public:
  virtual ~IPartListener() = default;
  virtual void PartActivated(IWorkbenchPart* part) = 0;
  virtual void PartBroughtToTop(IWorkbenchPart* part) = 0;
  virtual void PartClosed(IWorkbenchPart* part) = 0;
  virtual void PartDeactivated(IWorkbenchPart* part) = 0;
  virtual void PartOpened(IWorkbenchPart* part) = 0;
};

// Hears of parts by their references, and also when a part becomes
// visible. The page tells the listeners of IPartListener first.
class IPartListener2 {
 public:
  virtual ~IPartListener2() = default;
  virtual void PartActivated(IWorkbenchPartReference* reference) = 0;
  virtual void PartBroughtToTop(IWorkbenchPartReference* reference) = 0;
  virtual void PartClosed(IWorkbenchPartReference* reference) = 0;
  virtual void PartDeactivated(IWorkbenchPartReference* reference) = 0;
  virtual void PartHidden(IWorkbenchPartReference* reference) = 0;
  virtual void PartOpened(IWorkbenchPartReference* reference) = 0;
  virtual void PartInputChanged(IWorkbenchPartReference* reference) = 0;
  virtual void PartVisible(IWorkbenchPartReference* reference) = 0;
};

class IPageListener {
 public:
  virtual ~IPageListener() = default;
  virtual void PageActivated(IWorkbenchPage* page) = 0;
  virtual void PageClosed(IWorkbenchPage* page) = 0;
  virtual void PageOpened(IWorkbenchPage* page) = 0;
};

}  // namespace appframework
