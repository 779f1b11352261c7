#ifndef SETUP_WINDOW_PROPERTY_H_
#define SETUP_WINDOW_PROPERTY_H_

#include <windows.h>

namespace setup {

// Window handles cross the setup context as integer entries (32 bits hold a
// handle on the 32-bit platform the setup is built for). Any thread.

// The window stored under |key|; null when nothing is stored.
HWND WindowFromProperty(const char* key);
void StoreWindowProperty(const char* key, HWND window);

}  // namespace setup

#endif  // SETUP_WINDOW_PROPERTY_H_
