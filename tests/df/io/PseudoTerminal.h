#pragma once

// A pair of connected pseudo-terminals made by socat, as a Doppler unit's serial line: the
// program opens one end as its serial port, the test writes the unit's bytes into the other,
// and can see how many of them wait at the program's end, not read yet.

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace tarvio::test {

class PseudoTerminal {
public:
    /// Links to the two ends in folder: "unit" (the program's) and "test" (the test's).
    explicit PseudoTerminal(const QTemporaryDir& folder)
        : unit_(folder.filePath("unit").toStdString()), test_(folder.filePath("test").toStdString())
    {
    }
    ~PseudoTerminal() { Stop(); }

    /// Starts socat and waits until both ends exist.
    bool Start()
    {
        process_.start("socat", {"pty,raw,echo=0,link=" + QString::fromStdString(unit_),
                                 "pty,raw,echo=0,link=" + QString::fromStdString(test_)});
        if (!process_.waitForStarted(5000))
            return false;
        return QTest::qWaitFor([&] { return ::access(unit_.c_str(), F_OK) == 0 && ::access(test_.c_str(), F_OK) == 0; },
                               10000);
    }

    /// Ends socat (by its process id) and waits for it: both ends are gone.
    void Stop()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        if (watch_ >= 0)
            ::close(watch_);
        watch_ = -1;
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(5000))
                process_.kill();
            process_.waitForFinished(5000);
        }
    }

    /// Writes bytes as the unit would; false when they could not all be written.
    bool Write(const std::string& bytes)
    {
        if (fd_ < 0)
            fd_ = ::open(test_.c_str(), O_WRONLY | O_NOCTTY);
        return fd_ >= 0 && ::write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

    /// Opens a descriptor of the program's end that the test never reads, for Waiting. Call it
    /// before the program opens its port: Qt opens a serial port exclusively (TIOCEXCL), which
    /// refuses later opens.
    bool WatchUnitEnd()
    {
        watch_ = ::open(unit_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        return watch_ >= 0;
    }

    /// Bytes waiting at the program's end, not read yet; -1 without WatchUnitEnd.
    int Waiting() const
    {
        int bytes = 0;
        return watch_ >= 0 && ::ioctl(watch_, FIONREAD, &bytes) == 0 ? bytes : -1;
    }

    /// Blocks until at least bytes wait at the program's end (socat has passed them on), without
    /// running the event loop: the program cannot read them meanwhile. False after limit.
    bool AwaitWaiting(int bytes, std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Waiting() < bytes) {
            if (watch_ < 0 || std::chrono::steady_clock::now() >= end)
                return false;
            pollfd ready{watch_, POLLIN, 0};
            ::poll(&ready, 1, 1); // wakes as the first bytes arrive; polls again while they come
        }
        return true;
    }

    const std::string& UnitPort() const { return unit_; }

private:
    std::string unit_;
    std::string test_;
    QProcess process_;
    int fd_ = -1;
    int watch_ = -1;
};

} // namespace tarvio::test
