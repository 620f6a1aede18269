// End to end: a car with a Doppler unit drives past a fox (the documented drive of
// tools/df/DriveSim.h). gpsfake plays its GPS receiver's log to the real gpsd, the test writes
// the unit's lines into a socat pseudo-terminal, and the DF source that section DF makes
// (MakeDfSource: the serial port, gpsd's client, the station's rules and smoothing) turns them
// into own observations; those go into the hunt's log, and the hunt estimate must find the fox
// within the distance docs/df-sources.md states ("The end-to-end test").
#include "Gpsfake.h"
#include "PseudoTerminal.h"
#include "RecordingDfSink.h"

#include "aprs/Clock.h"
#include "df/formats/GpsdReport.h"
#include "df/io/DfSource.h"
#include "df/station/BearingSmoother.h"
#include "drive-sim/DriveSim.h"
#include "hunt/BearingLog.h"
#include "huntview/HuntView.h"
#include "timing/QtScheduler.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTimer>

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>

namespace tarvio::test {
namespace {

using namespace std::chrono;
using ::testing::Contains;

/// The documented distance: the estimate lies within it of the fox. Over the drives of 1000
/// seeds (drive-sim --study 1000) the estimate lies at most 22 m from the fox, and at most 29 m
/// were every bearing taken with the fix of the second after its own (--late); an error of 2
/// degrees common to all bearings (a wrong DopplerOffset, a course off) moves it 54 m or more.
constexpr double kFoxDistance = 50; // metres

/// The drive's clock: the UTC time of the second being replayed. The source stamps every fix and
/// bearing with it, so that DfMinSeconds counts the drive's seconds however fast they are played.
class DriveClock final : public aprs::Clock {
public:
    explicit DriveClock(system_clock::time_point now) : now_(now) {}
    system_clock::time_point Now() const override { return now_; }
    void Set(system_clock::time_point now) { now_ = now; }

private:
    system_clock::time_point now_;
};

/// A second client of gpsd beside the source's: the time of the newest fix gpsd reported, so
/// that the test writes each of the unit's lines once gpsd has reported its second's fix.
class GpsdWatcher {
public:
    explicit GpsdWatcher(quint16 port)
    {
        QObject::connect(&socket_, &QTcpSocket::connected, &socket_,
                         [this] { socket_.write("?WATCH={\"enable\":true,\"json\":true};\n"); });
        QObject::connect(&socket_, &QTcpSocket::readyRead, &socket_, [this] {
            while (socket_.canReadLine()) {
                const std::string line = socket_.readLine().trimmed().toStdString();
                if (line.find("\"class\":\"WATCH\"") != std::string::npos)
                    watching_ = true;
                const df::GpsdLine read = df::ParseGpsdLine(line);
                if (read.kind == df::GpsdLineKind::Tpv && read.tpv.position && read.tpv.time)
                    newest_ = std::max(newest_, *read.tpv.time);
            }
        });
        socket_.connectToHost(QHostAddress::LocalHost, port);
    }
    /// gpsd has answered the watch: it sends every report from now on.
    bool Watching() const { return watching_; }
    system_clock::time_point Newest() const { return newest_; }

private:
    QTcpSocket socket_;
    bool watching_ = false;
    system_clock::time_point newest_{};
};

/// Runs the event loop until done, woken by events rather than polling (a drive waits once a
/// second of it); false after limit.
bool WaitOnEvents(const std::function<bool()>& done, milliseconds limit = 10s)
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(limit);
    while (!done()) {
        if (!wake.isActive())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

TEST(DopplerDrive, ADriveReplayedThroughGpsdAndTheSerialLineFindsTheFox)
{
    for (const char* tool : {"gpsfake", "socat"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/install-deps --test installs gpsd-clients and socat)";
    }
    // gpsd wants fixes dated near its computer's clock: the drive starts now.
    const drivesim::Drive drive = drivesim::SimulateDrive(drivesim::DocumentedDrive(system_clock::now()));
    QTemporaryDir folder;
    const QString log = folder.filePath("drive.nmea");
    std::ofstream(log.toStdString(), std::ios::binary) << drive.NmeaLog();

    PseudoTerminal line(folder);
    ASSERT_TRUE(line.Start());
    ASSERT_TRUE(line.WatchUnitEnd());
    Gpsfake gpsfake;
    ASSERT_TRUE(gpsfake.Start(log, {"-i"})) << "gpsfake did not start";

    df::DfSettings settings; // DfMinSeconds 5 and DfMinMetres 100: the defaults
    settings.source = df::SourceKind::Doppler;
    settings.serialPort = line.UnitPort();
    settings.dopplerOffset = drive.setup.mountingOffset;
    settings.gpsdPort = gpsfake.Port();
    DriveClock clock(drive.seconds.front().time);
    timing::QtScheduler scheduler;
    RecordingDfSink sink;
    const auto source = df::MakeDfSource(settings, "DL1ABC-9", scheduler, clock, sink);
    ASSERT_TRUE(source);
    const std::string gpsd = "gpsd 127.0.0.1:" + std::to_string(gpsfake.Port()) + " connected";
    const std::string unit = "Doppler unit " + line.UnitPort() + " open at 4800 baud";
    const auto shown = [&](const std::string& text) {
        return std::ranges::find(sink.lines, text) != sink.lines.end();
    };
    ASSERT_TRUE(WaitOnEvents([&] { return shown(gpsd) && shown(unit); }))
        << ::testing::PrintToString(sink.lines) << "\ngpsfake said: " << gpsfake.Output();
    // The watcher comes second: once gpsd answers its watch, it has taken the source's (were it
    // not so, the source would miss a few of the seconds the car stands still, nothing more).
    GpsdWatcher watcher(gpsfake.Port());
    ASSERT_TRUE(WaitOnEvents([&] { return watcher.Watching(); })) << "gpsfake said: " << gpsfake.Output();

    // Second by second, each of the unit's lines taken with its second's fix: gpsfake writes the
    // second's RMC and GGA and gpsd reports the fix, to the source before the watcher (gpsd
    // reports to its clients in the order they came, and the source's report is dispatched in
    // the same turn of the event loop as the watcher's, if not before); then the unit writes its
    // line, and the next second begins once the source has read it.
    for (const drivesim::DriveSecond& second : drive.seconds) {
        gpsfake.Release(2);
        ASSERT_TRUE(WaitOnEvents([&] { return watcher.Newest() >= second.time; }))
            << "gpsd reported no fix for " << second.nmea << "gpsfake said: " << gpsfake.Output();
        clock.Set(second.time);
        ASSERT_TRUE(line.Write(second.unit));
        const int bytes = static_cast<int>(second.unit.size());
        ASSERT_TRUE(line.AwaitWaiting(bytes, 10s)) << "socat passed on " << line.Waiting() << " of " << bytes;
        ASSERT_TRUE(WaitOnEvents([&] { return line.Waiting() == 0; })) << "the source did not read the unit's line";
    }
    gpsfake.Stop();

    // Standing at the start the course is unknown; then the car drives and every line counts.
    const auto standing =
        std::ranges::find(sink.lines, "DF: bearings held back: standing still, the course is unknown");
    ASSERT_NE(standing, sink.lines.end()) << ::testing::PrintToString(sink.lines);
    EXPECT_THAT(std::vector(standing + 1, sink.lines.end()), Contains("DF: taking bearings; position from gpsd"));
    // One observation per DfMinMetres driven (6.5 km: at most 65), each over the drive's 7 to 9
    // seconds per 100 m; with the computer's clock (the replay takes two seconds) there would be
    // none.
    EXPECT_GE(sink.observations.size(), 50u);
    EXPECT_LE(sink.observations.size(), 65u);

    hunt::BearingLog hunt;
    for (const df::OwnObservation& own : sink.observations) {
        EXPECT_EQ(own.observation.motion, observation::Motion::Mobile);
        EXPECT_EQ(hunt.Add(own.observation), hunt::BearingLog::Added::New);
    }
    const hunt::HuntResult result = hunt::RunEstimate(hunt::CollectHunt(hunt));
    ASSERT_TRUE(result.outcome.estimate) << "no estimate from " << sink.observations.size() << " observations";
    const estimate::HuntEstimate& estimate = *result.outcome.estimate;
    const double off = df::DistanceMetres(estimate.fix, drive.setup.fox);
    RecordProperty("fox_distance_m", std::to_string(off));
    RecordProperty("observations", std::to_string(sink.observations.size()));
    EXPECT_LE(off, kFoxDistance) << "the estimate " << hunt::EstimateText(estimate) << " from "
                                 << sink.observations.size() << " observations";
    EXPECT_EQ(estimate.rejected, 0) << "the unit's noise is normal: no bearing is an outlier";
}

} // namespace
} // namespace tarvio::test
