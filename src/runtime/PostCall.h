#pragma once

#include <QMetaObject>
#include <QObject>

#include <type_traits>
#include <utility>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);
#endif

namespace detail {

// A call on its way to another thread. Qt's event queue and the reference count of the queued
// call order everything the call touches: what the sending thread put in it before posting,
// what the receiving thread does with it, and its end, on whichever of the two threads lets go
// of it last. Qt is not built with ThreadSanitizer, so that order is invisible to the checker,
// which would then report every hand-over as a race; in such a build the call shows it the order
// itself, at the points where Qt's queue keeps it. Elsewhere this is the call alone.
template<class Call>
class PostedCall
{
public:
    explicit PostedCall(Call call)
        : m_call(std::move(call))
    {}
    // Qt moves the call into the queued event; the last move is the last the sender does.
    PostedCall(PostedCall &&other) noexcept(std::is_nothrow_move_constructible_v<Call>)
        : m_call(std::move(other.m_call))
    {
        handedOver();
    }
    PostedCall(const PostedCall &) = delete;
    PostedCall &operator=(const PostedCall &) = delete;
    PostedCall &operator=(PostedCall &&) = delete;
    ~PostedCall() { takenOver(); }

    void operator()()
    {
        takenOver();
        m_call();
        handedOver();
    }

private:
    void handedOver()
    {
#if defined(__SANITIZE_THREAD__)
        __tsan_release(this);
#endif
    }
    void takenOver()
    {
#if defined(__SANITIZE_THREAD__)
        __tsan_acquire(this);
#endif
    }

    Call m_call;
};

} // namespace detail

// Runs `call` on the thread of `receiver`, from that thread's event loop, and returns at once;
// the call is dropped if `receiver` goes first. For handing a result from a worker to the
// window's thread: everything `call` captures is handed over with it.
template<class Call>
void PostCall(QObject *receiver, Call &&call)
{
    QMetaObject::invokeMethod(receiver,
                              detail::PostedCall<std::decay_t<Call>>(std::forward<Call>(call)),
                              Qt::QueuedConnection);
}
