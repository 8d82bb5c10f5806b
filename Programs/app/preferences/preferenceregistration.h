#pragma once
// Makes the application's preference stores reachable: registers the
// application's plug-in (started with the eager plug-ins), the preference
// initializers of the application's, the workbench's and the research
// browser's nodes, and, for each of the research browser, accessibility and
// UREAppFramework ids that no plug-in is registered under yet, a UI plug-in
// that holds nothing but its preference store. Start-up calls it once,
// before the plug-in registry starts the eager plug-ins; user-interface
// thread only.

void RegisterApplicationPreferenceExtensions();
