// The xdg-activation protocol's interface tables as wayland-scanner writes them, built as C++:
// the header's declarations give the tables external linkage (which makes the generated code's
// hidden visibility come too late to count).
#include "xdg-activation-v1-client-protocol.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#include "xdg-activation-v1-protocol.c"
#pragma GCC diagnostic pop
