// fontconfig keeps the element arrays of its patterns as offsets from the pattern, so the leak
// checker finds no pointer to them and reports the font cache's patterns as lost.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
