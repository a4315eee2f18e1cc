// The sanitizers' default suppressions for the whole process. Each runtime reads one such function,
// so every library whose internals the sanitizers misread is named here, once: two definitions in
// two of our libraries would collide in any program that links both. The build makes every program
// that links the platform pull this file in (platform/core/CMakeLists.txt).

// What the build names to pull this file into every program (an undefined reference to one of the
// runtimes' own hooks would be satisfied by the runtime's weak default instead).
extern "C" {
extern const int zova_sanitizer_defaults;
const int zova_sanitizer_defaults = 1;
}

// GCC says which sanitizer is on through __SANITIZE_*__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ZOVA_WITH_ADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_THREAD__)
#define ZOVA_WITH_THREAD_SANITIZER 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOVA_WITH_ADDRESS_SANITIZER 1
#endif
#if __has_feature(thread_sanitizer)
#define ZOVA_WITH_THREAD_SANITIZER 1
#endif
#endif

#if defined(ZOVA_WITH_ADDRESS_SANITIZER)
// Freed memory waits in a quarantine of 32 MB (the default is 256 MB) before it is handed out again:
// a use after free is still caught while the block waits, and the drawing code's many large frame
// bitmaps are reused sooner instead of faulting in fresh pages (the CRM integration tests peak at
// 336 MB instead of 758 MB, with less system time).
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=32";
}

// Fontconfig links its patterns by offsets rather than pointers, so the leak checker cannot follow
// them and reports live configurations (ours, and the one Pango loads on a thread of its own) as
// leaked; parsing a configuration file also keeps a few bytes for good. Its stacks end inside the
// library (built without frame pointers), so the library is named as a whole.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

#if defined(ZOVA_WITH_THREAD_SANITIZER)
// Libraries built without the thread sanitizer that synchronise in code it does not see:
// - the text stack (GLib locks and slice magazines, Pango's shared shaping buffer, fontconfig's
//   atomics), so the memory functions those libraries call look unsynchronised;
// - Debian's cpp-httplib (the sandbox's server), whose inline guards of function-local statics
//   are invisible, so the first use of such a static from a second worker looks like a race.
// Reports from inside them say nothing about our code; our own accesses stay checked.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libglib-2.0.so\n"
           "called_from_lib:libgobject-2.0.so\n"
           "called_from_lib:libharfbuzz.so\n"
           "called_from_lib:libpango-1.0.so\n"
           "called_from_lib:libpangoft2-1.0.so\n"
           "called_from_lib:libpangocairo-1.0.so\n"
           "called_from_lib:libfontconfig.so\n"
           "called_from_lib:libfreetype.so\n"
           "called_from_lib:libcairo.so\n"
           "called_from_lib:libcpp-httplib.so\n";
}
#endif
