#include "DriveStudy.h"

#include "DriveSim.h"
#include "df/formats/DopplerLine.h"
#include "df/station/BearingSample.h"
#include "df/station/DfStation.h"
#include "geodesy/Geodesy.h"
#include "hunt/BearingLog.h"
#include "huntview/HuntView.h"

#include <algorithm>
#include <chrono>

namespace tarvio::drivesim {

namespace {

/// Own observations straight into the hunt's log.
class LogSink final : public df::DfSink {
public:
    explicit LogSink(hunt::BearingLog& log) : log_(log) {}
    void Observed(const df::OwnObservation& own) override
    {
        log_.Add(own.observation);
        ++count;
    }
    void Status(const std::string&) override {}
    int count = 0;

private:
    hunt::BearingLog& log_;
};

/// The fix gpsd reports for second.
df::GpsdTpv FixOf(const DriveSecond& second)
{
    df::GpsdTpv tpv;
    tpv.mode = 3;
    tpv.position = second.position;
    if (second.speed > 0)
        tpv.track = second.course;
    tpv.speed = second.speed;
    tpv.time = second.time;
    return tpv;
}

} // namespace

StudyFigures RunDriveStudy(const StudyOptions& options)
{
    using namespace std::chrono;
    StudyFigures figures;
    const auto start = sys_days{year{2026} / 12 / 17} + hours(14);
    double observations = 0;
    double semiMajor = 0;
    for (int seed = 1; seed <= options.seeds; ++seed) {
        const Drive drive = SimulateDrive(DocumentedDrive(start, static_cast<std::uint64_t>(seed)));
        hunt::BearingLog log;
        LogSink sink(log);
        df::DfStation station({"DL1ABC-9", observation::BearingSource::Doppler, {}, true}, sink);
        df::DopplerDeframer deframer;
        const double offset = drive.setup.mountingOffset + options.bias;
        for (std::size_t k = 0; k < drive.seconds.size(); ++k) {
            const DriveSecond& second = drive.seconds[k];
            const bool late = options.late && k + 1 < drive.seconds.size();
            station.GpsReport(FixOf(late ? drive.seconds[k + 1] : second), second.time);
            deframer.Feed(second.unit, [&](const df::DopplerReading& reading) {
                if (const auto sample = df::DopplerSample(reading, offset))
                    station.Bearing(*sample, second.time);
            });
        }
        observations += sink.count;
        const hunt::HuntResult result = hunt::RunEstimate(hunt::CollectHunt(log));
        if (!result.outcome.estimate) {
            ++figures.noEstimate;
            continue;
        }
        const estimate::HuntEstimate& estimate = *result.outcome.estimate;
        const geo::GeoPoint& fox = drive.setup.fox;
        double kilometres = 0;
        double bearing = 0;
        geodesy::GeodesicDistanceAndBearing(estimate.fix.latitude.degrees().value(),
                                            estimate.fix.longitude.degrees().value(), fox.latitude.degrees().value(),
                                            fox.longitude.degrees().value(), kilometres, bearing);
        figures.metres.push_back(kilometres * 1000);
        figures.withRejected += estimate.rejected > 0 ? 1 : 0;
        semiMajor += estimate.ellipse.semiMajor;
    }
    std::ranges::sort(figures.metres);
    figures.observations = observations / std::max(1, options.seeds);
    figures.semiMajor = semiMajor / std::max<std::size_t>(1, figures.metres.size());
    return figures;
}

} // namespace tarvio::drivesim
