#include "HuntStudy.h"

#include "Aggregator.h"

#include "estimate/Ellipse.h"
#include "estimate/HuntEstimate.h"

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvio::estimate::study {
namespace {

double Distance(const GeoPoint& a, const GeoPoint& b)
{
    double distance = 0;
    GeographicLib::Geodesic::WGS84().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, distance);
    return distance;
}

GeoPoint Plain(const geo::GeoPoint& p)
{
    return {p.latitude.degrees().value(), p.longitude.degrees().value()};
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

std::vector<HuntRow> GroupingRows()
{
    std::vector<HuntRow> rows;
    for (const double grouping : {200.0, 0.0}) {
        HuntRow row;
        row.name = grouping > 0 ? "mobile 50 m, shared, grouped" : "mobile 50 m, shared, counted";
        row.layout = HuntLayout::MobileRoad;
        row.sigma = 3;
        row.mobileBearings = 201;
        row.sharedOver = 200;
        row.groupingDistance = grouping;
        rows.push_back(row);
    }
    return rows;
}

std::vector<HuntRow> HuntRows()
{
    std::vector<HuntRow> rows;
    const auto add = [&](std::string name, HuntLayout layout, int stations, double sigma, int outliers) {
        HuntRow row;
        row.name = std::move(name);
        row.layout = layout;
        row.stations = stations;
        row.sigma = sigma;
        row.outliers = outliers;
        rows.push_back(row);
    };
    for (int sigma : {1, 3, 5}) {
        const std::string s = ", sigma " + std::to_string(sigma);
        add("3 around" + s, HuntLayout::FixedAround, 3, sigma, 0);
        add("6 around" + s, HuntLayout::FixedAround, 6, sigma, 0);
        add("12 around" + s, HuntLayout::FixedAround, 12, sigma, 0);
        add("6 in 90 deg" + s, HuntLayout::FixedSector, 6, sigma, 0);
        add("mobile road" + s, HuntLayout::MobileRoad, 1, sigma, 0);
        add("6 around, 1 outlier" + s, HuntLayout::FixedAround, 6, sigma, 1);
        add("12 around, 2 outliers" + s, HuntLayout::FixedAround, 12, sigma, 2);
        add("6 in 90 deg, 1 outlier" + s, HuntLayout::FixedSector, 6, sigma, 1);
    }
    return rows;
}

HuntFigures RunHuntRow(const HuntRow& row, int hunts, std::uint64_t seed, const HuntStudyOptions& options)
{
    PortableRandom random(seed);
    HuntFigures f;
    f.hunts = hunts;
    std::vector<double> errors, plainErrors, aggregatorErrors, areas, aggregatorAreas;
    double squares = 0, fourths = 0, boundTrace = 0;
    int bounds = 0;
    HuntOptions estimateOptions;
    estimateOptions.groupingDistance = row.groupingDistance;
    HuntOptions plainOptions = estimateOptions;
    plainOptions.robust = false;
    for (int h = 0; h < hunts; ++h) {
        const SimulatedHunt hunt = MakeSimulatedHunt(row, random);
        const HuntOutcome outcome = EstimateHunt(hunt.observations, {}, estimateOptions);
        if (outcome.estimate) {
            const HuntEstimate& e = *outcome.estimate;
            const GeoPoint fix = Plain(e.fix);
            ++f.estimates;
            const double error = Distance(fix, hunt.transmitter);
            errors.push_back(error);
            squares += error * error;
            fourths += error * error * error * error;
            if (const auto bound = CramerRaoBound(hunt.independent,
                                                  geo::GeoPoint::FromDegrees(geo::Degrees(hunt.transmitter.latitude),
                                                                             geo::Degrees(hunt.transmitter.longitude))))
            {
                boundTrace += bound->eastEast + bound->northNorth;
                ++bounds;
            }
            const bool covered = EllipseContains(fix, e.ellipse, hunt.transmitter);
            f.covered += covered ? 1 : 0;
            areas.push_back(std::numbers::pi * e.ellipse.semiMajor * e.ellipse.semiMinor);
            f.disagree += e.bearingsDisagree ? 1 : 0;
            bool allOutliersRejected = true, anyOutlier = false;
            for (std::size_t i = 0; i < hunt.observations.size(); ++i) {
                const bool rejected = outcome.bearings[i].verdict == Verdict::Rejected;
                if (hunt.outlier[i]) {
                    anyOutlier = true;
                    allOutliersRejected = allOutliersRejected && rejected;
                } else {
                    ++f.goodBearings;
                    f.goodRejected += rejected ? 1 : 0;
                }
            }
            if (anyOutlier) {
                ++f.outlierHunts;
                f.outliersRejected += allOutliersRejected ? 1 : 0;
                f.outliersKept += allOutliersRejected ? 0 : 1;
                f.keptCovered += !allOutliersRejected && covered ? 1 : 0;
            }
        }
        if (options.plain) {
            const HuntOutcome plain = EstimateHunt(hunt.observations, {}, plainOptions);
            if (plain.estimate) {
                ++f.plainEstimates;
                plainErrors.push_back(Distance(Plain(plain.estimate->fix), hunt.transmitter));
            }
        }
        if (options.aggregator) {
            const AggregatorFix aggregated = Aggregate(hunt.observations);
            if (aggregated.exists) {
                ++f.aggregatorFixes;
                aggregatorErrors.push_back(Distance(aggregated.fix, hunt.transmitter));
                f.aggregatorCovered += EllipseContains(aggregated.fix, aggregated.ellipse, hunt.transmitter) ? 1 : 0;
                aggregatorAreas.push_back(std::numbers::pi * aggregated.ellipse.semiMajor * aggregated.ellipse.semiMinor);
            }
        }
    }
    if (f.estimates > 0) {
        const double n = f.estimates;
        f.rms = std::sqrt(squares / n);
        f.squareError = std::sqrt(std::max(0.0, fourths / n - (squares / n) * (squares / n)) / n);
        f.boundRms = bounds > 0 ? std::sqrt(boundTrace / bounds) : 0;
    }
    f.ellipseArea = Median(areas);
    f.aggregatorArea = Median(aggregatorAreas);
    f.error = Summarise(std::move(errors));
    f.plain = Summarise(std::move(plainErrors));
    f.aggregator = Summarise(std::move(aggregatorErrors));
    return f;
}

} // namespace tarvio::estimate::study
