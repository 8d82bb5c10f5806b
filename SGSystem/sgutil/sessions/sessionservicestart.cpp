/*
 * Writes the trace messages that frame a service's start: begin and session on construction, an
 * optional notice that no module was found, and the end. Tracing affects no result; Finish hands
 * back the caller's answer either way.
 */
#include "sgutil/sessions/sessionservicestart.h"

#include "sgutil/messages/trace.h"
#include "sgutil/sessions/session.h"

namespace sgutil {

namespace {

// The step is joined with one backslash, so step "End" adds "\End" to the category.
std::u16string Category(const SSessionServiceTrace& trace, const char16_t* step) {
  return std::u16string(trace.category) + u"\\" + step;
}

}  // namespace

CSessionServiceStart::CSessionServiceStart(const SSessionServiceTrace& trace,
                                           const CSession* session)
    : m_trace(trace) {
  // With tracing off, no text is built and the session is not asked for its id.
  if (!CTrace::IsEnabled()) return;
  const std::u16string started = std::u16string(trace.name) + u" initialization started.";
  CTrace::Trace(trace.source, trace.beginLine, Category(trace, u"Begin").c_str(), u"%s",
                started.c_str());
  const std::u16string id = session != nullptr ? session->GetID() : std::u16string();
  CTrace::Trace(trace.source, trace.sessionLine, Category(trace, u"Session").c_str(),
                u"Using session id: %s.", id.c_str());
}

void CSessionServiceStart::TraceNoModule(const std::u16string& pluginLocation) const {
  if (!CTrace::IsEnabled()) return;
  // The name starts the sentence elsewhere; here it follows "No ".
  std::u16string name = m_trace.name;
  // Only a first letter from A to Z is lowered, so "Codec services" becomes "codec services"; an
  // empty name is left alone.
  if (!name.empty() && name[0] >= u'A' && name[0] <= u'Z') name[0] += u'a' - u'A';
  const std::u16string format = u"No " + name + u" Plug-Ins were found at: %s";
  CTrace::Trace(m_trace.source, m_trace.noModuleLine, Category(m_trace, u"LocatingPlugIns").c_str(),
                format.c_str(), pluginLocation.c_str());
}

bool CSessionServiceStart::Finish(bool examined) const {
  // Tracing is checked anew at each step, so a start may trace its end without its beginning if
  // tracing is switched on in between.
  if (CTrace::IsEnabled()) {
    const std::u16string finished = std::u16string(m_trace.name) + u" initialization finished.";
    CTrace::Trace(m_trace.source, m_trace.endLine, Category(m_trace, u"End").c_str(), u"%s",
                  finished.c_str());
  }
  return examined;
}

}  // namespace sgutil
