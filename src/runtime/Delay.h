#pragma once

// Waits msec milliseconds on a monotonic clock while handling events (paint, input,
// timers, posted calls), without keeping a processor busy. 0 or less returns at once
// and handles nothing. Holds a BusyScope: a quit asked for during the wait is carried
// out after it (see runtime/DeferredQuit.h); the wait itself runs to its end.
void Delay(int msec);
