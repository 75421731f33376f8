// Linked into every test program of the AddressSanitizer flavour, so that the options hold
// however a program is started.

extern "C" const char* __asan_default_options()
{
    // The runtime's __tls_get_addr interceptor takes some dynamic TLS blocks (Mesa's, among
    // others) for an old glibc layout and hands the leak check's tracer a bogus range to scan:
    // the check then dies at exit ("Tracer caught signal 11") at random.
    return "intercept_tls_get_addr=0";
}
