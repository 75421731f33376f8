// Linked into every program of the ThreadSanitizer flavour, so that the suppressions hold
// however a program is started.

extern "C" const char* __tsan_default_suppressions()
{
    // Mesa's software OpenGL (llvmpipe, in swrast_dri.so) is not instrumented: its worker
    // threads hand frames over through futexes the sanitizer cannot see, so every lock it
    // destroys after a frame looks raced.
    return "race:swrast_dri.so\n";
}
