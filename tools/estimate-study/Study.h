#pragma once

#include "HuntSimulation.h"

#include <cstdint>
#include <vector>

namespace tarvio::estimate::study {

/// Distances from the transmitter, metres.
struct ErrorFigures {
    std::size_t count = 0;   ///< hunts counted
    double median = 0;       ///< metres
    double p95 = 0;          ///< metres, 95th percentile (linear between order statistics)
    double max = 0;          ///< metres
};

/// The figures of one case.
struct CaseFigures {
    int hunts = 0;
    int estimates = 0;          ///< hunts with a best estimate
    ErrorFigures estimate;      ///< error of the best estimate over those hunts
    int covered = 0;            ///< estimates whose 95 % ellipse holds the transmitter
    int disagree = 0;           ///< estimates flagged "bearings disagree"
    int approximate = 0;        ///< estimates whose ellipse is marked approximate
    int coveredNotApproximate = 0; ///< of the estimates whose ellipse is not marked approximate, those that hold the transmitter
    // The classic fix beside it (three-station cases only, whole-degree bearings).
    int classicFixes = 0;              ///< hunts with a classic fix
    ErrorFigures classic;              ///< its error over those hunts
    ErrorFigures estimateWhereClassic; ///< the best estimate's error on the hunts with both

    double Availability() const { return hunts > 0 ? double(estimates) / hunts : 0; }
    double Coverage() const { return estimates > 0 ? double(covered) / estimates : 0; }
    /// Coverage among the ellipses not marked approximate.
    double SoundCoverage() const
    {
        const int sound = estimates - approximate;
        return sound > 0 ? double(coveredNotApproximate) / sound : 0;
    }
};

/// Options of a run.
struct StudyOptions {
    bool classic = false;            ///< also compute the classic fix
    double ignoreDistance = 10000;   ///< metres, for the classic fix
};

/// Simulates hunts of the case from the seed and collects the figures.
CaseFigures RunCase(const HuntCase& huntCase, int hunts, std::uint64_t seed, const StudyOptions& options = {});

/// The figures of a sample of distances: median, 95th percentile, maximum.
ErrorFigures Summarise(std::vector<double> distances);

} // namespace tarvio::estimate::study
