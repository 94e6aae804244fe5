#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace detail {
void RunOnWorkerAndWait(const std::function<void()> &work);
} // namespace detail

// Runs work on a thread of its own and meanwhile handles the calling thread's events
// (paint, input, timers, posted calls), as Delay does, until work has returned; then gives
// its result. For slow input and output (a server exchange, reading a large file) that must
// not freeze the window while the caller still waits for its outcome.
//
// - work must not touch widgets or other objects of the calling thread; everything it uses
//   must stay alive and unchanged until it returns. An exception it throws is thrown again
//   here.
// - Holds a BusyScope while waiting: a quit asked for meanwhile is carried out once control
//   is back in the main loop (see DeferredQuit.h).
// - Once the application is exiting (its event loops refuse to run), it waits without
//   handling events.
// - Without an application object, or when called from a thread other than the
//   application's, work simply runs on the calling thread.
template<class Work>
std::invoke_result_t<Work &> RunOnWorker(Work &&work)
{
    using Result = std::invoke_result_t<Work &>;
    if constexpr (std::is_void_v<Result>) {
        detail::RunOnWorkerAndWait(std::ref(work));
    } else {
        std::optional<Result> result;
        detail::RunOnWorkerAndWait([&] { result.emplace(work()); });
        return std::move(*result);
    }
}
