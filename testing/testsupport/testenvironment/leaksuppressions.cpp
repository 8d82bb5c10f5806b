// Allocations that the leak checker of sanitizer builds must not report in
// test programs. GLib, under the media pipelines, allocates a block when it
// is loaded that it no longer points to once GStreamer has started; the
// checker's fast stack walk cannot see past GLib's own frames, so the
// suppression names the library. Leaks of GLib memory that the system's own
// code allocates go unreported in tests with it; the media code frees what
// it takes from GLib in the same function or in a destructor.
// GStreamer's plug-in scan loads the SRT library, whose start-up sometimes
// leaves a block that nothing frees; it is system code, not ours.
// Fontconfig, under the private fonts, keeps blocks of its process-wide
// configuration that the checker cannot see referenced; it is never freed
// before exit.
// The speech synthesizer's library keeps a block of its voice data from its
// first use to the process's end.
// The checker calls this function by its name.

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libglib-2.0.so\n"
         "leak:libsrt-gnutls.so\n"
         "leak:libfontconfig.so\n"
         "leak:libespeak-ng.so\n";
}
