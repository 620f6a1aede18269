#pragma once

#include <clocale>
#include <cstdlib>

namespace tarvio::test {

/// Switches the C library to a German locale (decimal comma) for the scope's lifetime; the
/// locale is built by the test build under TARVIO_TEST_LOCALES. active() tells whether it took.
class CommaLocale {
public:
    CommaLocale()
    {
        ::setenv("LOCPATH", TARVIO_TEST_LOCALES, 1);
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool active() const { return active_; }

private:
    bool active_ = false;
};

} // namespace tarvio::test
