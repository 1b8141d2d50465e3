// Leaks the sanitizer build finds in libraries we use as they are, not in our code: fontconfig
// keeps a few bytes of its first configuration unreachable; SDL 2.26 unloads libdbus when its
// video ends without shutting D-Bus down. Linked into every test program.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
