// Settings that sanitized builds (PLAYER_SANITIZE) carry in the executable
// itself, so that the player, the unit tests and the fuzz targets behave the
// same however they are started. Nothing here exists in other builds.
#if defined(__SANITIZE_ADDRESS__)
#define PLAYER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLAYER_ASAN 1
#endif
#endif

#ifdef PLAYER_ASAN
// The OpenGL driver leaves a few allocations of its own behind. It is loaded
// and unloaded at run time, and a library that is gone by the time the leak
// report is written cannot be named, so no suppression could match it: in
// sanitized builds a library, once loaded, stays loaded (the operating system
// frees it with the process), and the driver's own leaks are suppressed by
// library name.
extern "C" int dlclose(void*)
{
   return 0;
}

// No allocation of the engine comes near 1 GiB (the largest, a bitmap, stops
// at 256 MiB); a larger request means a reader believed a size read from its
// input, and stops the run with a report instead of taking the machine's
// memory.
extern "C" const char* __asan_default_options()
{
   return "max_allocation_size_mb=1024";
}

extern "C" const char* __lsan_default_suppressions()
{
   return "leak:swrast_dri.so\n"
          "leak:libEGL_mesa.so\n"
          "leak:libGLX_mesa.so\n";
}
#endif
