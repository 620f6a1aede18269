#pragma once

#include "HuntRows.h"
#include "Study.h"

#include <cstdint>
#include <vector>

namespace tarvio::estimate::study {

/// The figures of one hunt row: the hunt estimate, plain maximum likelihood and the aggregators'
/// method on the same hunts.
struct HuntFigures {
    int hunts = 0;
    int estimates = 0;          ///< hunts with a hunt estimate
    ErrorFigures error;         ///< its distance from the transmitter
    double rms = 0;             ///< metres, root mean square of that distance
    double squareError = 0;     ///< square metres, the standard error of the mean square (rms^2) over these hunts
    double boundRms = 0;        ///< metres, sqrt of the mean trace of the Cramér-Rao bound at the transmitter (independent bearings, outliers left out)
    int covered = 0;            ///< estimates whose 95 % ellipse holds the transmitter
    double ellipseArea = 0;     ///< square metres, median area of the 95 % ellipse
    int disagree = 0;           ///< estimates flagged "bearings disagree"
    int outlierHunts = 0;       ///< estimates of hunts with outliers
    int outliersRejected = 0;   ///< of those, hunts where every outlier bearing was rejected
    int outliersKept = 0;       ///< of those, hunts where an outlier bearing was kept
    int keptCovered = 0;        ///< of those, estimates whose 95 % ellipse holds the transmitter
    long long goodBearings = 0; ///< bearings that are not outliers, in hunts with an estimate
    long long goodRejected = 0; ///< of those, rejected
    int plainEstimates = 0;     ///< plain maximum likelihood over every bearing (nothing rejected)
    ErrorFigures plain;
    int aggregatorFixes = 0;    ///< the aggregators' method
    ErrorFigures aggregator;
    int aggregatorCovered = 0;
    double aggregatorArea = 0;  ///< square metres, median area of its 3-sigma ellipse

    double Availability() const { return hunts > 0 ? double(estimates) / hunts : 0; }
    double Coverage() const { return estimates > 0 ? double(covered) / estimates : 0; }
    double Efficiency() const { return boundRms > 0 ? rms / boundRms : 0; }
    double OutlierRejection() const { return outlierHunts > 0 ? double(outliersRejected) / outlierHunts : 0; }
    double FalseRejection() const { return goodBearings > 0 ? double(goodRejected) / double(goodBearings) : 0; }
    double AggregatorAvailability() const { return hunts > 0 ? double(aggregatorFixes) / hunts : 0; }
    double AggregatorCoverage() const { return aggregatorFixes > 0 ? double(aggregatorCovered) / aggregatorFixes : 0; }
};

/// What to compute beside the hunt estimate.
struct HuntStudyOptions {
    bool plain = true;      ///< plain maximum likelihood
    bool aggregator = true; ///< the aggregators' method
};

/// Simulates hunts of the row from the seed and collects the figures.
HuntFigures RunHuntRow(const HuntRow& row, int hunts, std::uint64_t seed, const HuntStudyOptions& options = {});

/// The rows of the study: N = 3, 6, 12 fixed stations around, 6 in a 90 degree sector, a mobile
/// station on a road; sigma 1, 3, 5 degrees; and the rows with outliers (one among 6 stations
/// around or in the sector, two among 12).
std::vector<HuntRow> HuntRows();

/// The rows that show why a mobile station's bearings within 200 m count once: a bearing every
/// 50 m along the road, the errors shared over each 200 m stretch (sigma 3 degrees, a third of
/// it per bearing); once with the grouping of 200 m, once counting every bearing (grouping 0).
std::vector<HuntRow> GroupingRows();

} // namespace tarvio::estimate::study
