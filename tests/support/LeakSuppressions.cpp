// Linked into the tests of sanitizer builds. Fontconfig keeps its caches for the life of
// the process on purpose; only our own leaks should fail a test.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
