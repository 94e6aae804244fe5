#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <utility>

// The barrier at the entry of each of the program's threads: nothing may leave a thread's entry
// (that would end the program), so an exception body throws is caught here and described, for the
// caller to report as the failure it is. Nullopt when body returned.
template<class Body>
std::optional<QString> FailureThrownBy(Body &&body) noexcept
{
    try {
        std::forward<Body>(body)();
        return std::nullopt;
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("an exception of no known type");
    }
}
