#pragma once
// CDefaultFontScriptMap: a font-to-script map (fenkbase/fonts/fontscriptmap.h)
// that starts as a copy of the default session's default fonts: for each
// script the four font indexes (regular, italic, bold, bold italic) of the
// resource manager's table "SCRIPT_DEFAULT_FONT" named by the script's
// decimal number. The tables are read once per session into a process-wide
// default map, which every later construction in that session copies; a
// construction under another default session, or after a Reset, reads
// them again.
//
// Any thread may construct a map; the process-wide default map is guarded.

#include "fenkbase/fonts/fontscriptmap.h"

namespace fenk {

class CDefaultFontScriptMap : public CFontScriptMap {
 public:
  // Failures of the resource manager (no session services, a missing
  // association or supplier) propagate; the default map is then read again
  // by the next construction. A script whose table is missing (null) keeps
  // its entries unset, with a trace.
  CDefaultFontScriptMap();

  // Makes the next construction read the tables again, whatever the
  // session (a session starts, and its tables may have changed).
  static void Reset();
};

}  // namespace fenk
