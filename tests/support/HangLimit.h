#pragma once

// How long a test waits for what should happen soon (QTest::qWaitFor, a process to end). The
// limit only turns a hang into a failure and measures nothing; it is generous so that sanitizer
// builds on a busy machine never reach it.
inline constexpr int kHangLimitMs = 15000;
