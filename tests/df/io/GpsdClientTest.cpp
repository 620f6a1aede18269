// The real gpsd, fed by gpsfake with an NMEA log of a drive that the test writes: no fix, a fix
// standing still (no course), a fix driving (a course); read by our client and turned by the
// DF station's rules into the three states of a Doppler unit's bearings.
#include "Gpsfake.h"
#include "hosts/live/TestServer.h"

#include "df/station/DfStation.h"
#include "df/io/GpsdClient.h"
#include "drive-sim/DriveSim.h"
#include "timing/QtScheduler.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <chrono>
#include <cstdio>
#include <fstream>

namespace tarvio::test {
namespace {

using namespace std::chrono;

/// A drive of 22 s starting now (gpsd wants a date near the computer's): 10 s without a fix,
/// 6 s standing at 52 10.000 N 4 30.000 E, 6 s driving north-east at 20 knots.
std::string DriveLog()
{
    const auto start = floor<seconds>(system_clock::now());
    std::string log;
    for (int i = 0; i < 22; ++i) {
        const auto t = start + seconds(i);
        const year_month_day date{floor<days>(t)};
        const hh_mm_ss time{t - floor<days>(t)};
        char hms[16];
        char dmy[16];
        std::snprintf(hms, sizeof hms, "%02d%02d%02d.00", static_cast<int>(time.hours().count()),
                      static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
        std::snprintf(dmy, sizeof dmy, "%02u%02u%02d", static_cast<unsigned>(date.day()),
                      static_cast<unsigned>(date.month()), static_cast<int>(date.year()) % 100);
        if (i < 10) {
            log += drivesim::NmeaSentence(std::string("GPRMC,") + hms + ",V,,,,,,," + dmy + ",,,N");
            log += drivesim::NmeaSentence(std::string("GPGGA,") + hms + ",,,,,0,00,99.99,,,,,,");
            continue;
        }
        char lat[16];
        std::snprintf(lat, sizeof lat, "5210.%03d", i < 16 ? 0 : (i - 16) * 10);
        const std::string motion = i < 16 ? "0.0," : "20.0,45.0";
        log += drivesim::NmeaSentence(std::string("GPRMC,") + hms + ",A," + lat + ",N,00430.000,E," + motion + "," +
                                      dmy + ",,,A");
        log += drivesim::NmeaSentence(std::string("GPGGA,") + hms + "," + lat +
                                      ",N,00430.000,E,1,08,1.0,10.0,M,47.0,M,,");
    }
    return log;
}

class StatusRecorder final : public df::DfSink {
public:
    void Observed(const df::OwnObservation&) override {}
    void Status(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

TEST(GpsdClient, TheRealGpsdFedADriveByGpsfake)
{
    QTemporaryDir folder;
    const std::string log = folder.filePath("drive.nmea").toStdString();
    std::ofstream(log, std::ios::binary) << DriveLog();
    Gpsfake gpsfake;
    ASSERT_TRUE(gpsfake.Start(QString::fromStdString(log), {"-c", "0.1"}));
    const quint16 port = gpsfake.Port();

    timing::QtScheduler scheduler;
    StatusRecorder sink;
    df::DfStation station({"DL1ABC-9", observation::BearingSource::Doppler, {}, true}, sink);
    std::vector<df::GpsdTpv> reports;
    std::vector<std::string> status;
    df::GpsdClient client("127.0.0.1", port, scheduler,
                          {[&](const df::GpsdTpv& tpv) {
                               reports.push_back(tpv);
                               // A bearing from the nose with every report.
                               const auto now = system_clock::now();
                               station.GpsReport(tpv, now);
                               df::BearingSample sample;
                               sample.bearing = geo::Degrees(10);
                               sample.relative = true;
                               station.Bearing(sample, now);
                           },
                           {}, [&](const std::string& line) { status.push_back(line); }});
    client.Start();
    const bool driving = QTest::qWaitFor(
        [&] { return !reports.empty() && reports.back().track && reports.back().position; }, 60000);
    gpsfake.Stop();
    ASSERT_TRUE(driving) << "gpsfake said: " << gpsfake.Output();

    EXPECT_THAT(status, ::testing::Contains("gpsd 127.0.0.1:" + std::to_string(port) + " connected"));
    EXPECT_EQ(reports.front().mode, 1) << "no fix first";
    EXPECT_FALSE(reports.front().position);
    const df::GpsdTpv& last = reports.back();
    EXPECT_GE(last.mode, 2);
    EXPECT_NEAR(*last.track, 45.0, 1e-6);
    EXPECT_NEAR(*last.speed, 20 * 1852.0 / 3600, 0.01) << "knots in NMEA, m/s from gpsd";
    EXPECT_NEAR(last.position->longitude.degrees().value(), 4.5, 1e-9);
    EXPECT_TRUE(last.time);
    EXPECT_EQ(client.Malformed(), 0u);
    EXPECT_THAT(sink.lines, ::testing::ElementsAre("DF: bearings held back: no GPS fix",
                                                   "DF: bearings held back: standing still, the course is unknown",
                                                   "DF: taking bearings; position from gpsd"));
}

} // namespace
} // namespace tarvio::test
