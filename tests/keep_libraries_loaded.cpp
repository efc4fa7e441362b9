// Sanitizer builds only: every program keeps the shared libraries it loads until it exits.
//
// LeakSanitizer looks for pointers in the libraries loaded when the process ends. Mesa's software
// driver is unloaded when SDL closes the display, and what its globals still held for the process
// (240 bytes) then reads as leaked, from frames that belong to no module any more: with GCC 12's
// runtime no suppression can name them. With the driver kept, those blocks are reachable, as they
// are in truth, and tests/lsan.supp names what is left. dlopen of a library already loaded gives
// the same handle, so a program that loads a library again is not affected.

extern "C" int dlclose(void*) noexcept { return 0; }
