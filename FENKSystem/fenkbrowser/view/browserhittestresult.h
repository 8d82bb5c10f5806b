#pragma once
// CBrowserHitTestResult: what a document view found under a point: nothing,
// a text position, or a graphic (its id and adornment). The view hands it
// out in a managed pointer; it never changes after construction and holds
// one reference to its adornment until the last reference to it goes.

#include <cstdint>

#include "fenkbrowser/model/graphicadornment.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class CBrowserHitTestResult {
 public:
  // Nothing: position and id -1, no adornment.
  CBrowserHitTestResult() = default;
  // A text result (or nothing): id -1, no adornment.
  CBrowserHitTestResult(bool isText, bool isGraphic, int32_t position)
      : m_isText(isText), m_isGraphic(isGraphic), m_position(position) {}
  // A graphic result: position -1; the adornment is shared.
  CBrowserHitTestResult(bool isText, bool isGraphic, int32_t graphicId,
                        sgutil::TMngPointer<IGraphicAdornment> adornment)
      : m_isText(isText),
        m_isGraphic(isGraphic),
        m_graphicId(graphicId),
        m_adornment(std::move(adornment)) {}
  virtual ~CBrowserHitTestResult() = default;

  // Neither text nor graphic.
  virtual bool IsEmpty() const { return !m_isText && !m_isGraphic; }
  virtual bool IsText() const { return m_isText; }
  virtual bool IsGraphic() const { return m_isGraphic; }
  virtual int32_t GetPosition() const { return m_position; }
  virtual int32_t GetGraphicId() const { return m_graphicId; }
  // Empty when the result is no graphic.
  virtual sgutil::TMngPointer<IGraphicAdornment> GetGraphicAdornment() const { return m_adornment; }

 private:
  bool m_isText = false;
  bool m_isGraphic = false;
  int32_t m_position = -1;
  int32_t m_graphicId = -1;
  sgutil::TMngPointer<IGraphicAdornment> m_adornment;
};

}  // namespace fenk
