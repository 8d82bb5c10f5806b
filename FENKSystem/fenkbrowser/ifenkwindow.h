#pragma once
// IFENKWindowCapable: what a window that shows FENK text adds to a toolkit
// window: listeners of FENK keys, and conversions between device pixels
// and tenths of a point measured on the window's own device. IFENKWindow is
// both in one.

#include <cstdint>

#include "sggui/iwindow.h"

namespace fenk {

class IFENKKeyListener;

class IFENKWindowCapable {
 public:
  virtual ~IFENKWindowCapable() = default;
  // Appends without looking for an earlier entry.
  virtual void AddFENKKeyListener(IFENKKeyListener* listener) = 0;
  // Removes the first equal entry; nothing when there is none.
  virtual void RemoveFENKKeyListener(IFENKKeyListener* listener) = 0;
  virtual double PixelsToPointsX(int32_t pixels) = 0;
  virtual double PixelsToPointsY(int32_t pixels) = 0;
  virtual int32_t PointsToPixelsX(double points) = 0;
  virtual int32_t PointsToPixelsY(double points) = 0;

 protected:
  IFENKWindowCapable() = default;
};

class IFENKWindow : public sggui::IWindow, public IFENKWindowCapable {
 protected:
  IFENKWindow() = default;
};

}  // namespace fenk
