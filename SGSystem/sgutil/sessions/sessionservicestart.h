#pragma once
// CSessionServiceStart: the start-up that every per-session service (data
// access, resources, codecs) runs when a session opens:
//
//   CSessionServiceStart start(kStart, session);  // traces begin and session
//   ... build the session's service objects ...
//   const bool examined = start.LoadModules(moduleNames, location, load);
//   ... register the objects (all services when examined, some always) ...
//   return start.Finish(examined);                 // traces the end
//
// A service fills its objects from the built-in modules alone; the plug-in
// location only names, in a trace, where no module was found. Exceptions of
// the loads propagate, and the start then neither registers nor traces its
// end. Used by one thread at a time.

#include <cstdint>
#include <string>
#include <vector>

namespace sgutil {

class CSession;

// What one service's start traces: its source name ("sgcodec"), the
// category of its steps ("\\sgcodec\CodecServicesInitialization", each step
// appended as "\Begin", "\Session", "\LocatingPlugIns", "\End"), the
// service's name as its texts begin ("Codec services": "Codec services
// initialization started.", "No codec services Plug-Ins were found at: "),
// and the lines of the four traces.
struct SSessionServiceTrace {
  const char16_t* source;
  const char16_t* category;
  const char16_t* name;
  int32_t beginLine;
  int32_t sessionLine;
  int32_t noModuleLine;
  int32_t endLine;
};

class CSessionServiceStart {
 public:
  // Traces that the start begins and the session's id (empty for none).
  // The trace description must outlive the start.
  CSessionServiceStart(const SSessionServiceTrace& trace, const CSession* session);
  CSessionServiceStart(const CSessionServiceStart&) = delete;
  CSessionServiceStart& operator=(const CSessionServiceStart&) = delete;

  // Calls load with every module name in order; without any, traces that
  // none was found at the location. Returns whether a module was examined.
  template <class Load>
  bool LoadModules(const std::vector<std::u16string>& moduleNames,
                   const std::u16string& pluginLocation, Load&& load) {
    for (const std::u16string& name : moduleNames) load(name);
    if (moduleNames.empty()) TraceNoModule(pluginLocation);
    return !moduleNames.empty();
  }

  // Traces the end and returns the start's answer, whether a module was
  // examined.
  bool Finish(bool examined) const;

 private:
  void TraceNoModule(const std::u16string& pluginLocation) const;

  const SSessionServiceTrace& m_trace;
};

}  // namespace sgutil
