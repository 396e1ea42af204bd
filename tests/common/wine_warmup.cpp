// Started once per Wine prefix before the tests, with its output going
// nowhere: it makes Wine start its service processes and (through the message
// queue) the desktop, so that they are not children of a test program that
// ctest waits on.
#include <windows.h>

int main() {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    return 0;
}
