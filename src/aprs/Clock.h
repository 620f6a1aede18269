#pragma once

#include <chrono>

namespace tarvio::aprs {

/// The time source of the station table: UTC as std::chrono::system_clock counts it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point Now() const = 0;
};

/// The computer's clock.
class SystemClock final : public Clock {
public:
    std::chrono::system_clock::time_point Now() const override { return std::chrono::system_clock::now(); }
};

} // namespace tarvio::aprs
