#include "BearingFix.h"

#include "Accuracy.h"
#include "ChiSquare.h"
#include "StationSelection.h"

#include <GeographicLib/AzimuthalEquidistant.hpp>
#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace tarvio::estimate {
namespace {

constexpr double kDegree = std::numbers::pi / 180;
/// Normal matrices whose determinant falls below this share of (trace / 2)^2 count as singular:
/// for two equally weighted lines the share is the squared sine of their angle (here 0.0006
/// degrees).
constexpr double kParallel = 1e-10;
/// Metres along each bearing line to the point that gives its direction on the plane.
constexpr double kDirectionProbe = 1000;
/// Below this distance (metres) from a station the bearing to the fix has no direction.
constexpr double kAtStation = 1e-3;
/// Probability of the error ellipse and of the disagreement test.
constexpr double kEllipseProbability = 0.95;
constexpr double kDisagreementProbability = 0.99;
constexpr std::size_t kCachedLimits = 64;

double Wrap180(double degrees)
{
    return std::remainder(degrees, 360.0);
}

const GeographicLib::Geodesic& Earth()
{
    return GeographicLib::Geodesic::WGS84();
}

/// chi-square 99 % quantiles for 1 to kCachedLimits degrees of freedom, computed once.
double DisagreementLimit(int degreesOfFreedom)
{
    static const std::array<double, kCachedLimits + 1> limits = [] {
        std::array<double, kCachedLimits + 1> table{};
        for (std::size_t k = 1; k <= kCachedLimits; ++k)
            table[k] = ChiSquareQuantile(static_cast<int>(k), kDisagreementProbability);
        return table;
    }();
    if (degreesOfFreedom < 1)
        return 0;
    if (static_cast<std::size_t>(degreesOfFreedom) <= kCachedLimits)
        return limits[static_cast<std::size_t>(degreesOfFreedom)];
    return ChiSquareQuantile(degreesOfFreedom, kDisagreementProbability);
}

double EllipseScale()
{
    static const double scale = ChiSquareQuantile(2, kEllipseProbability); // 5.991
    return scale;
}

/// A symmetric 2 x 2 system [a b; b c] x = [u v] built from rows (x_i, y_i): a = sum x^2,
/// b = sum x y, c = sum y^2. Its determinant is kept as the sum over pairs of rows of their
/// squared cross products (Cauchy-Binet), which stays accurate when one row is far longer
/// than the others, where a * c - b * b would cancel to noise.
struct Normal {
    double a = 0, b = 0, c = 0;
    double u = 0, v = 0;
    double det = 0;

    bool Singular() const
    {
        const double half = (a + c) / 2;
        return !(det > kParallel * half * half);
    }
    /// The same system with Marquardt's damping: the diagonal scaled by 1 + damping.
    Normal Damped(double damping) const
    {
        Normal damped = *this;
        damped.a *= 1 + damping;
        damped.c *= 1 + damping;
        damped.det += (2 * damping + damping * damping) * a * c;
        return damped;
    }
    void Solve(double& x, double& y) const
    {
        x = (c * u - b * v) / det;
        y = (a * v - b * u) / det;
    }
};

/// Sum over pairs i < j of (x_i y_j - x_j y_i)^2 for count rows given by row(i, x, y).
template <typename RowAt>
double PairwiseDeterminant(std::size_t count, RowAt row)
{
    double det = 0;
    for (std::size_t i = 0; i < count; ++i) {
        double xi = 0, yi = 0;
        row(i, xi, yi);
        for (std::size_t j = i + 1; j < count; ++j) {
            double xj = 0, yj = 0;
            row(j, xj, yj);
            const double cross = xi * yj - xj * yi;
            det += cross * cross;
        }
    }
    return det;
}

/// One station's line on the start plane: a point and its unit normal.
struct PlaneLine {
    double x = 0, y = 0;   // metres
    double nx = 0, ny = 0;
};

GeoPoint MeanPosition(std::span<const BearingStation> stations)
{
    const double lon0 = stations.front().position.longitude;
    double latitude = 0;
    double longitude = 0;
    for (const BearingStation& s : stations) {
        latitude += s.position.latitude;
        longitude += Wrap180(s.position.longitude - lon0);
    }
    const double n = static_cast<double>(stations.size());
    return {latitude / n, Wrap180(lon0 + longitude / n)};
}

/// Stansfield's start: weighted least squares on the azimuthal-equidistant plane at mean.
/// False when the lines are parallel.
/// fromMean receives the start's distance from mean (metres): on this plane the distance
/// from its centre is the geodesic distance.
bool StansfieldStart(std::span<const BearingStation> stations, std::span<const double> sigmas, const GeoPoint& mean,
                     GeoPoint& start, double& fromMean)
{
    const GeographicLib::AzimuthalEquidistant plane(Earth());
    std::array<PlaneLine, 8> fixedLines;
    std::vector<PlaneLine> moreLines;
    std::span<PlaneLine> lines(fixedLines.data(), std::min(stations.size(), fixedLines.size()));
    if (stations.size() > fixedLines.size()) {
        moreLines.resize(stations.size());
        lines = moreLines;
    }
    for (std::size_t i = 0; i < stations.size(); ++i) {
        const BearingStation& s = stations[i];
        double probeLat = 0, probeLon = 0;
        Earth().Direct(s.position.latitude, s.position.longitude, s.bearing, kDirectionProbe, probeLat, probeLon);
        double x = 0, y = 0, px = 0, py = 0;
        plane.Forward(mean.latitude, mean.longitude, s.position.latitude, s.position.longitude, x, y);
        plane.Forward(mean.latitude, mean.longitude, probeLat, probeLon, px, py);
        const double length = std::hypot(px - x, py - y);
        lines[i] = {x, y, -(py - y) / length, (px - x) / length};
    }
    double px = 0, py = 0;
    const auto weight = [&](int round, std::size_t i) {
        double w = 1 / (sigmas[i] * sigmas[i]);
        if (round > 0) {
            const double distance = std::max(1.0, std::hypot(px - lines[i].x, py - lines[i].y));
            w /= distance * distance;
        }
        return w;
    };
    for (int round = 0; round < 3; ++round) {
        Normal normal;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const PlaneLine& line = lines[i];
            const double w = weight(round, i);
            const double rhs = line.nx * line.x + line.ny * line.y;
            normal.a += w * line.nx * line.nx;
            normal.b += w * line.nx * line.ny;
            normal.c += w * line.ny * line.ny;
            normal.u += w * line.nx * rhs;
            normal.v += w * line.ny * rhs;
        }
        normal.det = PairwiseDeterminant(lines.size(), [&](std::size_t i, double& x, double& y) {
            const double root = std::sqrt(weight(round, i));
            x = root * lines[i].nx;
            y = root * lines[i].ny;
        });
        if (normal.Singular())
            return false;
        normal.Solve(px, py);
    }
    fromMean = std::hypot(px, py);
    plane.Reverse(mean.latitude, mean.longitude, px, py, start.latitude, start.longitude);
    return std::isfinite(start.latitude) && std::isfinite(start.longitude);
}

/// One station's residual and Jacobian row at a trial fix.
struct Row {
    double residual = 0;  // degrees, reported minus computed
    double scaled = 0;    // residual / sigma
    double east = 0;      // d scaled / d east, 1/metres
    double north = 0;     // d scaled / d north, 1/metres
    double distance = 0;  // metres from the station to the fix
};

/// The residuals and Jacobian rows at fix; the cost. A fix on top of a station (where that
/// station's bearing has no direction) is not a candidate: its cost is infinite.
double Evaluate(std::span<const BearingStation> stations, std::span<const double> sigmas, const GeoPoint& fix,
                std::span<Row> rows)
{
    double cost = 0;
    bool atStation = false;
    for (std::size_t i = 0; i < stations.size(); ++i) {
        const BearingStation& s = stations[i];
        double distance = 0, azi1 = 0, azi2 = 0, m12 = 0;
        Earth().Inverse(s.position.latitude, s.position.longitude, fix.latitude, fix.longitude, distance, azi1,
                        azi2, m12);
        Row& row = rows[i];
        row.distance = distance;
        row.residual = Wrap180(s.bearing - azi1);
        row.scaled = row.residual / sigmas[i];
        cost += row.scaled * row.scaled;
        atStation = atStation || distance < kAtStation;
        // Beyond the conjugate point (m12 <= 0, thousands of kilometres) the azimuth no longer
        // turns with a sideways move the usual way; no such fix survives the run-off limit.
        const double scale = m12 > 0 ? 1 / (m12 * sigmas[i] * kDegree) : 0;
        row.east = -std::cos(azi2 * kDegree) * scale;
        row.north = std::sin(azi2 * kDegree) * scale;
    }
    return atStation ? std::numeric_limits<double>::infinity() : cost;
}

Normal GaussNewton(std::span<const Row> rows)
{
    Normal normal;
    for (const Row& row : rows) {
        normal.a += row.east * row.east;
        normal.b += row.east * row.north;
        normal.c += row.north * row.north;
        normal.u -= row.east * row.scaled;
        normal.v -= row.north * row.scaled;
    }
    normal.det = PairwiseDeterminant(rows.size(), [&](std::size_t i, double& x, double& y) {
        x = rows[i].east;
        y = rows[i].north;
    });
    return normal;
}

double DistanceBetween(const GeoPoint& a, const GeoPoint& b)
{
    double distance = 0;
    Earth().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, distance);
    return distance;
}

Outcome Failure(NoEstimate reason, std::string detail = {})
{
    Outcome outcome;
    outcome.reason = reason;
    outcome.detail = std::move(detail);
    return outcome;
}

ErrorEllipse EllipseOf(const Covariance& covariance)
{
    const double a = covariance.eastEast;
    const double b = covariance.eastNorth;
    const double c = covariance.northNorth;
    const double middle = (a + c) / 2;
    const double radius = std::hypot((a - c) / 2, b);
    const double larger = middle + radius;
    const double smaller = std::max(0.0, middle - radius);
    // Angle of the long axis from east, anticlockwise; its azimuth is 90 degrees minus that.
    const double fromEast = 0.5 * std::atan2(2 * b, a - c) / kDegree;
    double azimuth = std::fmod(90 - fromEast, 180.0);
    if (azimuth < 0)
        azimuth += 180;
    ErrorEllipse ellipse;
    ellipse.semiMajor = std::sqrt(EllipseScale() * larger);
    ellipse.semiMinor = std::sqrt(EllipseScale() * smaller);
    ellipse.azimuth = azimuth;
    return ellipse;
}

} // namespace

std::string_view Describe(NoEstimate reason)
{
    switch (reason) {
    case NoEstimate::None:
        return "estimate found";
    case NoEstimate::TooFewStations:
        return "fewer than two stations with a bearing";
    case NoEstimate::InvalidStation:
        return "a station's position, bearing or accuracy is out of range";
    case NoEstimate::ParallelLines:
        return "bearing lines are parallel";
    case NoEstimate::BehindStation:
        return "bearing lines do not cross in front of both stations";
    case NoEstimate::BeyondRange:
        return "bearing lines meet more than 300 km away";
    }
    return "unknown reason";
}

Outcome EstimateFix(std::span<const BearingStation> stations)
{
    if (stations.size() < 2)
        return Failure(NoEstimate::TooFewStations);
    for (const BearingStation& s : stations) {
        if (std::string problem = CheckStation(s); !problem.empty())
            return Failure(NoEstimate::InvalidStation, s.call + ": " + problem);
    }

    const std::size_t n = stations.size();
    std::array<double, 8> fixedSigmas{};
    std::vector<double> moreSigmas;
    std::span<double> sigmas(fixedSigmas.data(), std::min(n, fixedSigmas.size()));
    if (n > fixedSigmas.size()) {
        moreSigmas.resize(n);
        sigmas = moreSigmas;
    }
    for (std::size_t i = 0; i < n; ++i)
        sigmas[i] = SigmaFromAccuracy(stations[i].accuracy);

    const GeoPoint mean = MeanPosition(stations);
    GeoPoint fix;
    double fromMean = 0;
    if (!StansfieldStart(stations, sigmas, mean, fix, fromMean))
        return Failure(NoEstimate::ParallelLines);
    if (fromMean > kRunOffDistance)
        return Failure(NoEstimate::BeyondRange);

    std::array<Row, 16> fixedRows{};
    std::vector<Row> moreRows;
    std::span<Row> rows(fixedRows.data(), std::min(2 * n, fixedRows.size()));
    if (2 * n > fixedRows.size()) {
        moreRows.resize(2 * n);
        rows = moreRows;
    }
    std::span<Row> current = rows.first(n);
    std::span<Row> trial = rows.last(n);

    double cost = Evaluate(stations, sigmas, fix, current);
    if (n == 2 && (std::isinf(cost) || std::any_of(current.begin(), current.end(),
                                                    [](const Row& r) { return std::fabs(r.residual) >= 90; })))
        return Failure(NoEstimate::BehindStation);

    // Levenberg-Marquardt with Marquardt's scaling of the damping by the diagonal. The fit has
    // converged once the full Gauss-Newton correction is shorter than the stop step: the fix is
    // then within about that distance of the optimum and stays where its residuals were
    // evaluated. Judging the damped step instead would stop early along the weak direction of a
    // narrow crossing.
    double damping = 1e-3;
    int iterations = 0;
    while (iterations < kMaxIterations) {
        const Normal undamped = GaussNewton(current);
        if (!(undamped.det > 0))
            break;
        double east = 0, north = 0;
        undamped.Solve(east, north);
        if (!(std::hypot(east, north) >= kStopStep))
            break; // converged (or not a number)
        ++iterations;
        undamped.Damped(damping).Solve(east, north);
        const double step = std::hypot(east, north);
        GeoPoint moved;
        Earth().Direct(fix.latitude, fix.longitude, std::atan2(east, north) / kDegree, step, moved.latitude,
                       moved.longitude);
        const double trialCost = Evaluate(stations, sigmas, moved, trial);
        if (trialCost < cost) {
            fix = moved;
            cost = trialCost;
            std::swap_ranges(current.begin(), current.end(), trial.begin());
            damping = std::max(damping / 10, 1e-9);
            // fromMean bounds the distance from the mean; measure it only when the bound
            // passes the limit.
            fromMean += step;
            if (fromMean > kRunOffDistance) {
                fromMean = DistanceBetween(mean, fix);
                if (fromMean > kRunOffDistance)
                    return Failure(NoEstimate::BeyondRange);
            }
        } else {
            damping *= 10;
            if (damping > 1e12)
                break;
        }
    }

    const Normal information = GaussNewton(current);
    const double det = information.det;
    if (!(det > 0) || !std::isfinite(det))
        return Failure(NoEstimate::ParallelLines);

    if (std::isinf(cost)) {
        // The fit could not leave a station it started on (within 1 mm): report the finite sum.
        cost = 0;
        for (const Row& row : current)
            cost += row.scaled * row.scaled;
    }

    Estimate estimate;
    estimate.fix = fix;
    estimate.covariance = {information.c / det, -information.b / det, information.a / det};
    estimate.ellipse = EllipseOf(estimate.covariance);
    estimate.cost = cost;
    estimate.iterations = iterations;
    estimate.costLimit = DisagreementLimit(static_cast<int>(n) - 2);
    estimate.residuals.reserve(n);
    double nearest = std::numeric_limits<double>::infinity();
    bool behind = false;
    for (const Row& row : current) {
        estimate.residuals.push_back(row.residual);
        nearest = std::min(nearest, row.distance);
        behind = behind || std::fabs(row.residual) >= 90;
    }
    estimate.bearingsDisagree = behind || (n > 2 && cost > estimate.costLimit);
    estimate.ellipse.approximate = estimate.ellipse.semiMajor > nearest / 2;

    if (n == 2 && behind)
        return Failure(NoEstimate::BehindStation);
    Outcome outcome;
    outcome.estimate = std::move(estimate);
    return outcome;
}

} // namespace tarvio::estimate
