#pragma once

// How far the hunt estimate of the documented drive lies from the fox over many seeds, without
// I/O: each second's fix straight into the DF station's rules (as gpsd would report it), the
// unit's bytes through the Doppler line deframer, the own observations into the hunt's log, the
// hunt estimate. The figures behind the end-to-end test's distance (docs/df-sources.md).

#include <cstdint>
#include <vector>

namespace tarvio::drivesim {

struct StudyOptions {
    int seeds = 1000;       ///< drives with the seeds 1 to seeds
    /// Each bearing taken with the fix of the second after its own (a source that reads the
    /// unit's line only after the next fix): the worst the replay's timing can do.
    bool late = false;
    /// Degrees added to every bearing (a DopplerOffset set wrong): an error common to all.
    double bias = 0;
};

struct StudyFigures {
    std::vector<double> metres; ///< each drive's distance from the estimate to the fox, ascending
    int noEstimate = 0;         ///< drives without an estimate
    int withRejected = 0;       ///< drives whose estimate rejected a bearing
    double observations = 0;    ///< own observations per drive, mean
    double semiMajor = 0;       ///< the 95 % ellipse's long half-axis, metres, mean
};

StudyFigures RunDriveStudy(const StudyOptions& options);

} // namespace tarvio::drivesim
