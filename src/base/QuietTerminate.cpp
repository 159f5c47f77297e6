// What std::terminate does in every Windows program, linked in place of the
// runtime library's default handler. That default prints the escaping
// exception's demangled type to stderr, which a GUI program does not have,
// and drags the whole demangler and a printf engine (about 80 KB) in with it.
// Our programs catch every exception they raise, so this only ends a process
// that is already lost, at once and with the usual abnormal exit.
#include <cstdlib>
#include <exception>

// The runtime library installs this function as its terminate handler and
// falls back to it; a definition here keeps the library's own out of the link.
void __gnu_cxx::__verbose_terminate_handler() { std::abort(); }
