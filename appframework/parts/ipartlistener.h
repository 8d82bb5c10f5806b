#pragma once
// Listeners of a page's parts and of a window's pages; the page and the
// window tell them and never own them. User-interface thread only.

namespace appframework {

class IWorkbenchPage;
class IWorkbenchPart;

class IPartListener {
 public:
  virtual ~IPartListener() = default;
  virtual void PartActivated(IWorkbenchPart* part) = 0;
  virtual void PartBroughtToTop(IWorkbenchPart* part) = 0;
  virtual void PartClosed(IWorkbenchPart* part) = 0;
  virtual void PartDeactivated(IWorkbenchPart* part) = 0;
  virtual void PartOpened(IWorkbenchPart* part) = 0;
};

class IPageListener {
 public:
  virtual ~IPageListener() = default;
  virtual void PageActivated(IWorkbenchPage* page) = 0;
  virtual void PageClosed(IWorkbenchPage* page) = 0;
  virtual void PageOpened(IWorkbenchPage* page) = 0;
};

}  // namespace appframework
