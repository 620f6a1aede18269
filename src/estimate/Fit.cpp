#include "Fit.h"

#include "BearingFix.h"
#include "ChiSquare.h"
#include "NormalSection.h"

#include <GeographicLib/AzimuthalEquidistant.hpp>
#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace tarvio::estimate::fit {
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
/// The consensus start tries every pair of groups up to this many pairs, else this many pairs
/// drawn by a generator with a fixed seed, so that the same bearings give the same start.
constexpr std::size_t kConsensusPairs = 256;
/// Candidates are scored on at most this many groups (every k-th), the best few on all.
constexpr std::size_t kScoringGroups = 32;
constexpr std::size_t kFinalists = 4;
/// The linearised ellipse stands when its long half-axis is below this share of the distance
/// to the nearest station: the likelihood is then quadratic over it to about a per cent.
constexpr double kLinearShare = 0.05;
/// Two bearing lines crossing at less than this angle (sine) give no candidate.
constexpr double kMinimumCrossing = 0.0087; // 0.5 degrees

double Wrap180(double degrees)
{
    return std::remainder(degrees, 360.0);
}

/// Wrap180 for the fast model's hot loops: the same for the angles met there (within a few
/// ulps), several times cheaper than remainder.
double QuickWrap180(double degrees)
{
    return degrees - 360.0 * std::nearbyint(degrees / 360.0);
}

const GeographicLib::Geodesic& Earth()
{
    return GeographicLib::Geodesic::WGS84();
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
/// Rows of length 0 are skipped, so a long list with few weighted rows stays cheap.
template <typename RowAt>
double PairwiseDeterminant(std::size_t count, RowAt row)
{
    double det = 0;
    for (std::size_t i = 0; i < count; ++i) {
        double xi = 0, yi = 0;
        row(i, xi, yi);
        if (xi == 0 && yi == 0)
            continue;
        for (std::size_t j = i + 1; j < count; ++j) {
            double xj = 0, yj = 0;
            row(j, xj, yj);
            const double cross = xi * yj - xj * yi;
            det += cross * cross;
        }
    }
    return det;
}

/// The same determinant in linear time, for many rows: the rows are turned into the principal
/// axes of their summed outer product, where it is diagonal and the determinant is the product
/// of two sums of squares, which do not cancel as a c - b^2 would.
template <typename RowAt>
double GramDeterminant(std::size_t count, RowAt row)
{
    double a = 0, b = 0, c = 0;
    for (std::size_t i = 0; i < count; ++i) {
        double x = 0, y = 0;
        row(i, x, y);
        a += x * x;
        b += x * y;
        c += y * y;
    }
    const double angle = 0.5 * std::atan2(2 * b, a - c);
    const double cosA = std::cos(angle), sinA = std::sin(angle);
    double major = 0, minor = 0;
    for (std::size_t i = 0; i < count; ++i) {
        double x = 0, y = 0;
        row(i, x, y);
        const double along = cosA * x + sinA * y;
        const double across = -sinA * x + cosA * y;
        major += along * along;
        minor += across * across;
    }
    return major * minor;
}

/// det of the normal matrix of count rows: pairwise while that is cheap, else the rotated sums.
template <typename RowAt>
double Determinant(std::size_t count, RowAt row)
{
    constexpr std::size_t kPairwiseRows = 64;
    return count <= kPairwiseRows ? PairwiseDeterminant(count, row) : GramDeterminant(count, row);
}

/// A group's representative bearing line: its largest site.
struct Line {
    GeoPoint position;
    double bearing = 0;
    double sigma = 1;
};

std::vector<Line> Representatives(const Problem& problem)
{
    std::vector<Line> lines;
    lines.reserve(problem.groups.size());
    for (const Group& group : problem.groups) {
        const Site* best = &problem.sites[group.first];
        for (std::size_t q = group.first + 1; q < group.first + group.count; ++q)
            if (problem.sites[q].share > best->share)
                best = &problem.sites[q];
        lines.push_back({best->position, best->bearing, group.sigma});
    }
    return lines;
}

GeoPoint MeanPosition(std::span<const Line> lines)
{
    const double lon0 = lines.front().position.longitude;
    double latitude = 0;
    double longitude = 0;
    for (const Line& s : lines) {
        latitude += s.position.latitude;
        longitude += Wrap180(s.position.longitude - lon0);
    }
    const double n = static_cast<double>(lines.size());
    return {latitude / n, Wrap180(lon0 + longitude / n)};
}

/// One line on the start plane: a point and its unit normal.
struct PlaneLine {
    double x = 0, y = 0;   // metres
    double nx = 0, ny = 0;
};

/// Stansfield's start: weighted least squares on the azimuthal-equidistant plane at mean.
/// False when the lines are parallel.
/// fromMean receives the start's distance from mean (metres): on this plane the distance
/// from its centre is the geodesic distance.
bool StansfieldStart(std::span<const Line> lines, const GeoPoint& mean, GeoPoint& start, double& fromMean)
{
    const GeographicLib::AzimuthalEquidistant plane(Earth());
    std::array<PlaneLine, 8> fixedLines;
    std::vector<PlaneLine> moreLines;
    std::span<PlaneLine> planeLines(fixedLines.data(), std::min(lines.size(), fixedLines.size()));
    if (lines.size() > fixedLines.size()) {
        moreLines.resize(lines.size());
        planeLines = moreLines;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& s = lines[i];
        double probeLat = 0, probeLon = 0;
        Earth().Direct(s.position.latitude, s.position.longitude, s.bearing, kDirectionProbe, probeLat, probeLon);
        double x = 0, y = 0, px = 0, py = 0;
        plane.Forward(mean.latitude, mean.longitude, s.position.latitude, s.position.longitude, x, y);
        plane.Forward(mean.latitude, mean.longitude, probeLat, probeLon, px, py);
        const double length = std::hypot(px - x, py - y);
        planeLines[i] = {x, y, -(py - y) / length, (px - x) / length};
    }
    double px = 0, py = 0;
    const auto weight = [&](int round, std::size_t i) {
        double w = 1 / (lines[i].sigma * lines[i].sigma);
        if (round > 0) {
            const double distance = std::max(1.0, std::hypot(px - planeLines[i].x, py - planeLines[i].y));
            w /= distance * distance;
        }
        return w;
    };
    for (int round = 0; round < 3; ++round) {
        Normal normal;
        for (std::size_t i = 0; i < planeLines.size(); ++i) {
            const PlaneLine& line = planeLines[i];
            const double w = weight(round, i);
            const double rhs = line.nx * line.x + line.ny * line.y;
            normal.a += w * line.nx * line.nx;
            normal.b += w * line.nx * line.ny;
            normal.c += w * line.ny * line.ny;
            normal.u += w * line.nx * rhs;
            normal.v += w * line.ny * rhs;
        }
        normal.det = Determinant(planeLines.size(), [&](std::size_t i, double& x, double& y) {
            const double root = std::sqrt(weight(round, i));
            x = root * planeLines[i].nx;
            y = root * planeLines[i].ny;
        });
        if (normal.Singular())
            return false;
        normal.Solve(px, py);
    }
    fromMean = std::hypot(px, py);
    plane.Reverse(mean.latitude, mean.longitude, px, py, start.latitude, start.longitude);
    return std::isfinite(start.latitude) && std::isfinite(start.longitude);
}

/// One group's residual and Jacobian row at a trial fix.
struct Row {
    double residual = 0;  // degrees, reported minus computed
    double scaled = 0;    // residual / sigma
    double east = 0;      // d scaled / d east, 1/metres
    double north = 0;     // d scaled / d north, 1/metres
    double distance = 0;  // metres from the group's nearest site to the fix
};

/// The residuals and Jacobian rows at fix on geodesics; the cost. A fix on top of a site (where
/// that bearing has no direction) is not a candidate: its cost is infinite.
double EvaluateGeodesic(const Problem& problem, const GeoPoint& fix, std::span<Row> rows)
{
    double cost = 0;
    bool atStation = false;
    for (std::size_t g = 0; g < problem.groups.size(); ++g) {
        const Group& group = problem.groups[g];
        Row& row = rows[g];
        row = Row{};
        row.distance = std::numeric_limits<double>::infinity();
        for (std::size_t q = group.first; q < group.first + group.count; ++q) {
            const Site& s = problem.sites[q];
            double distance = 0, azi1 = 0, azi2 = 0, m12 = 0;
            Earth().Inverse(s.position.latitude, s.position.longitude, fix.latitude, fix.longitude, distance, azi1,
                            azi2, m12);
            row.distance = std::min(row.distance, distance);
            row.residual += s.share * Wrap180(s.bearing - azi1);
            atStation = atStation || distance < kAtStation;
            // Beyond the conjugate point (m12 <= 0, thousands of kilometres) the azimuth no
            // longer turns with a sideways move the usual way; no such fix survives the run-off
            // limit.
            const double scale = m12 > 0 ? 1 / (m12 * group.sigma * kDegree) : 0;
            row.east += s.share * (-std::cos(azi2 * kDegree) * scale);
            row.north += s.share * (std::sin(azi2 * kDegree) * scale);
        }
        row.scaled = row.residual / group.sigma;
        cost += row.scaled * row.scaled;
    }
    return atStation ? std::numeric_limits<double>::infinity() : cost;
}

Normal GaussNewton(std::span<const Row> rows, std::span<const double> weights = {})
{
    const auto w = [&](std::size_t i) { return weights.empty() ? 1.0 : weights[i]; };
    Normal normal;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const double wi = w(i);
        if (wi == 1) {
            normal.a += row.east * row.east;
            normal.b += row.east * row.north;
            normal.c += row.north * row.north;
            normal.u -= row.east * row.scaled;
            normal.v -= row.north * row.scaled;
        } else {
            normal.a += wi * row.east * row.east;
            normal.b += wi * row.east * row.north;
            normal.c += wi * row.north * row.north;
            normal.u -= wi * row.east * row.scaled;
            normal.v -= wi * row.north * row.scaled;
        }
    }
    normal.det = Determinant(rows.size(), [&](std::size_t i, double& x, double& y) {
        const double wi = w(i);
        const double root = wi == 1 ? 1.0 : std::sqrt(wi);
        x = wi == 1 ? rows[i].east : root * rows[i].east;
        y = wi == 1 ? rows[i].north : root * rows[i].north;
    });
    return normal;
}

double DistanceBetween(const GeoPoint& a, const GeoPoint& b)
{
    double distance = 0;
    Earth().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, distance);
    return distance;
}

Result Failure(NoEstimate reason)
{
    Result result;
    result.reason = reason;
    return result;
}

/// The result's figures from the final rows and weights.
void Finish(Result& result, std::span<const Row> rows, std::span<const double> weights, const Normal& information)
{
    const double det = information.det;
    result.covariance = {information.c / det, -information.b / det, information.a / det};
    result.ellipse = EllipseOf(result.covariance);
    result.groups.resize(rows.size());
    double nearest = std::numeric_limits<double>::infinity();
    bool behind = false;
    int kept = 0;
    double cost = 0;
    for (std::size_t g = 0; g < rows.size(); ++g) {
        const Row& row = rows[g];
        const double w = weights.empty() ? 1.0 : weights[g];
        result.groups[g] = {row.residual, row.scaled, w, row.distance};
        if (w > 0) {
            ++kept;
            cost += row.scaled * row.scaled;
            nearest = std::min(nearest, row.distance);
            behind = behind || std::fabs(row.residual) >= 90;
        }
    }
    result.rejected = static_cast<int>(rows.size()) - kept;
    result.cost = cost;
    result.costLimit = DisagreementLimit(kept - 2);
    result.bearingsDisagree = behind || (kept > 2 && cost > result.costLimit);
    result.ellipse.approximate = result.ellipse.semiMajor > nearest / 2;
    const bool weighted = std::any_of(weights.begin(), weights.end(), [](double w) { return w != 1; });
    Normal full = information;
    if (weighted) {
        std::vector<double> used(rows.size());
        for (std::size_t g = 0; g < rows.size(); ++g)
            used[g] = weights[g] > 0 ? 1.0 : 0.0;
        full = GaussNewton(rows, used);
    }
    if (full.det > 0 && std::isfinite(full.det))
        result.bound = Covariance{full.c / full.det, -full.b / full.det, full.a / full.det};
}

/// Fewer than kRobustMinimum groups: Stansfield's start and Levenberg-Marquardt on geodesic
/// bearings, unchanged from the three-box estimate of before.
Result FitGeodesic(const Problem& problem)
{
    const std::size_t n = problem.groups.size();
    const std::vector<Line> lines = Representatives(problem);
    const GeoPoint mean = MeanPosition(lines);
    GeoPoint fix;
    double fromMean = 0;
    if (!StansfieldStart(lines, mean, fix, fromMean))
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

    double cost = EvaluateGeodesic(problem, fix, current);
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
        const double trialCost = EvaluateGeodesic(problem, moved, trial);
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
    if (!(information.det > 0) || !std::isfinite(information.det))
        return Failure(NoEstimate::ParallelLines);

    Result result;
    result.fix = fix;
    result.iterations = iterations;
    Finish(result, current, {}, information);
    if (n == 2 && result.bearingsDisagree)
        return Failure(NoEstimate::BehindStation);
    return result;
}

/// The robust objective of a normalised residual: rho with rho' = u * Weight(u).
double Rho(double normalized)
{
    const double t = std::fabs(normalized);
    if (t <= kFullWeight)
        return t * t / 2;
    constexpr double a = kFullWeight;
    constexpr double b = kCutOff - kFullWeight;
    const double v = t >= kCutOff ? 1.0 : (t - a) / b;
    const double v2 = v * v;
    return a * a / 2 + b * (a * v * (1 - 2 * v2 / 3 + v2 * v2 / 5) + b * v2 * (0.5 - v2 / 2 + v2 * v2 / 6));
}

/// The fit on normal-section azimuths: the sites' earth points and the evaluation of rows.
class FastModel {
public:
    explicit FastModel(const Problem& problem) : problem_(problem)
    {
        points_.reserve(problem.sites.size());
        for (const Site& s : problem.sites)
            points_.push_back(EarthPoint::At(s.position.latitude, s.position.longitude));
    }

    /// Rows at fix; false when the fix lies on a site.
    bool Evaluate(const GeoPoint& fix, std::span<Row> rows) const
    {
        const EarthPoint at = EarthPoint::At(fix.latitude, fix.longitude);
        bool atStation = false;
        for (std::size_t g = 0; g < problem_.groups.size(); ++g) {
            const Group& group = problem_.groups[g];
            Row& row = rows[g];
            row = Row{};
            row.distance = std::numeric_limits<double>::infinity();
            const double scale = 1 / (group.sigma * kDegree);
            for (std::size_t q = group.first; q < group.first + group.count; ++q) {
                const Site& s = problem_.sites[q];
                double azimuth = 0, perEast = 0, perNorth = 0, distance = 0;
                points_[q].AzimuthTo(at, azimuth, perEast, perNorth, distance);
                row.distance = std::min(row.distance, distance);
                row.residual += s.share * QuickWrap180(s.bearing - azimuth);
                row.east -= s.share * perEast * scale;
                row.north -= s.share * perNorth * scale;
                atStation = atStation || distance < kAtStation;
            }
            row.scaled = row.residual / group.sigma;
        }
        return !atStation;
    }

    /// The group's squared normalised residual with the fix at `at`.
    double Squared(std::size_t g, const EarthPoint& at) const
    {
        const Group& group = problem_.groups[g];
        double residual = 0;
        for (std::size_t q = group.first; q < group.first + group.count; ++q) {
            double east = 0, north = 0;
            points_[q].Towards(at, east, north);
            residual += problem_.sites[q].share * QuickWrap180(problem_.sites[q].bearing - std::atan2(east, north) / kDegree);
        }
        const double scaled = residual / group.sigma;
        return scaled * scaled;
    }

private:
    const Problem& problem_;
    std::vector<EarthPoint> points_;
};

double Objective(std::span<const Row> rows, bool robust)
{
    double sum = 0;
    for (const Row& row : rows)
        sum += robust ? Rho(row.scaled) : row.scaled * row.scaled / 2;
    return sum;
}

void Weights(std::span<const Row> rows, bool robust, std::vector<double>& weights)
{
    weights.resize(rows.size());
    for (std::size_t g = 0; g < rows.size(); ++g)
        weights[g] = robust ? Weight(rows[g].scaled) : 1.0;
}

/// atan2(y, x) within 2e-6 radians, for scoring candidates (a minimax polynomial of atan on
/// [0, 1] and the octant's symmetries); an order of magnitude cheaper than the library's.
double RoughAtan2(double y, double x)
{
    const double ax = std::fabs(x), ay = std::fabs(y);
    const double big = std::max(ax, ay);
    if (!(big > 0))
        return 0;
    const double t = std::min(ax, ay) / big;
    const double t2 = t * t;
    double angle = t * (0.99997726 + t2 * (-0.33262347 + t2 * (0.19354346 + t2 * (-0.11643287 + t2 * (0.05265332 + t2 * -0.01172120)))));
    if (ay > ax)
        angle = std::numbers::pi / 2 - angle;
    if (x < 0)
        angle = std::numbers::pi - angle;
    return y < 0 ? -angle : angle;
}

/// splitmix64: a small generator with a fixed seed for the consensus' pairs.
std::uint64_t NextRandom(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

/// A bearing line on the horizon plane of a centre: its station and its direction there.
struct PlaneRay {
    double x, y;   // metres on the centre's horizon
    double tx, ty; // unit direction of the bearing
    double sigma;  // radians
};

/// The lines on the horizon plane of centre (the chord's components there): within a few metres
/// of straight lines over tens of kilometres, good for a start.
std::vector<PlaneRay> HorizonRays(std::span<const Line> lines, const EarthPoint& centre)
{
    std::vector<PlaneRay> rays(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const EarthPoint p = EarthPoint::At(lines[i].position.latitude, lines[i].position.longitude);
        double x = 0, y = 0;
        centre.Towards(p, x, y);
        const double b = lines[i].bearing * kDegree;
        const double dir[3] = {std::sin(b) * p.east()[0] + std::cos(b) * p.north()[0],
                               std::sin(b) * p.east()[1] + std::cos(b) * p.north()[1],
                               std::cos(b) * p.north()[2]};
        const double tx = centre.east()[0] * dir[0] + centre.east()[1] * dir[1];
        const double ty = centre.north()[0] * dir[0] + centre.north()[1] * dir[1] + centre.north()[2] * dir[2];
        const double length = std::sqrt(tx * tx + ty * ty);
        rays[i] = {x, y, tx / length, ty / length, lines[i].sigma * kDegree};
    }
    return rays;
}

/// The position of a point on centre's horizon plane.
GeoPoint FromHorizon(const EarthPoint& centre, double east, double north)
{
    const EarthPoint p = EarthPoint::OnHorizon(centre, east, north);
    GeoPoint position;
    double height = 0;
    GeographicLib::Geocentric::WGS84().Reverse(p.x(), p.y(), p.z(), position.latitude, position.longitude, height);
    return position;
}

/// Stansfield's weighted least squares on the horizon plane at mean: the start of the plain fit
/// over four groups or more (the azimuthal-equidistant start of the three-box estimate costs two
/// projections and a geodesic per line). False when the lines are parallel.
bool HorizonStart(std::span<const Line> lines, const GeoPoint& mean, GeoPoint& start, double& fromMean)
{
    const EarthPoint centre = EarthPoint::At(mean.latitude, mean.longitude);
    const std::vector<PlaneRay> rays = HorizonRays(lines, centre);
    double px = 0, py = 0;
    const auto weight = [&](int round, std::size_t i) {
        double w = 1 / (rays[i].sigma * rays[i].sigma);
        if (round > 0) {
            const double dx = px - rays[i].x, dy = py - rays[i].y;
            w /= std::max(1.0, dx * dx + dy * dy);
        }
        return w;
    };
    for (int round = 0; round < 3; ++round) {
        Normal normal;
        for (std::size_t i = 0; i < rays.size(); ++i) {
            const PlaneRay& r = rays[i];
            const double w = weight(round, i);
            const double nx = -r.ty, ny = r.tx;
            const double rhs = nx * r.x + ny * r.y;
            normal.a += w * nx * nx;
            normal.b += w * nx * ny;
            normal.c += w * ny * ny;
            normal.u += w * nx * rhs;
            normal.v += w * ny * rhs;
        }
        normal.det = Determinant(rays.size(), [&](std::size_t i, double& x, double& y) {
            const double root = std::sqrt(weight(round, i));
            x = -root * rays[i].ty;
            y = root * rays[i].tx;
        });
        if (normal.Singular())
            return false;
        normal.Solve(px, py);
    }
    fromMean = std::sqrt(px * px + py * py);
    start = FromHorizon(centre, px, py);
    return std::isfinite(start.latitude) && std::isfinite(start.longitude);
}

/// The consensus start: of the crossings of pairs of groups' lines (on the horizon plane at
/// the lines' mean), the one that the most groups agree with, scored by the sum of the robust
/// objective over the groups. One wild bearing cannot capture it: its crossings with good
/// lines lie where the other good lines do not pass. Deterministic: every pair while there
/// are at most kConsensusPairs, else that many pairs from a generator with a fixed seed.
/// False when no pair crosses in front of both stations.
bool ConsensusStart(std::span<const Line> lines, const GeoPoint& mean, GeoPoint& start)
{
    const std::size_t n = lines.size();
    const EarthPoint centre = EarthPoint::At(mean.latitude, mean.longitude);
    const std::vector<PlaneRay> rays = HorizonRays(lines, centre);
    const auto score = [&](double px, double py, std::size_t stride) {
        double sum = 0;
        for (std::size_t g = 0; g < n; g += stride) {
            const PlaneRay& r = rays[g];
            const double dx = px - r.x, dy = py - r.y;
            const double angle = RoughAtan2(r.tx * dy - r.ty * dx, r.tx * dx + r.ty * dy);
            sum += Rho(angle / r.sigma);
        }
        return sum;
    };
    const std::size_t stride = (n + kScoringGroups - 1) / kScoringGroups;
    struct Candidate {
        double score, x, y;
    };
    std::array<Candidate, kFinalists> best;
    best.fill({std::numeric_limits<double>::infinity(), 0, 0});
    const auto consider = [&](std::size_t i, std::size_t j) {
        const PlaneRay& a = rays[i];
        const PlaneRay& b = rays[j];
        const double det = a.tx * b.ty - a.ty * b.tx;
        if (!(std::fabs(det) > kMinimumCrossing))
            return;
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double along = (dx * b.ty - dy * b.tx) / det;
        const double alongB = (dx * a.ty - dy * a.tx) / det;
        if (!(along > 0 && alongB > 0))
            return;
        const double px = a.x + along * a.tx, py = a.y + along * a.ty;
        if (!(px * px + py * py < kRunOffDistance * kRunOffDistance))
            return;
        const double s = score(px, py, stride);
        if (s < best.back().score) {
            best.back() = {s, px, py};
            std::sort(best.begin(), best.end(), [](const Candidate& l, const Candidate& r) { return l.score < r.score; });
        }
    };
    const std::size_t allPairs = n * (n - 1) / 2;
    if (allPairs <= kConsensusPairs) {
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j)
                consider(i, j);
    } else {
        std::uint64_t state = 0x5EED0F7A27105ull ^ n;
        for (std::size_t k = 0; k < kConsensusPairs; ++k) {
            const std::size_t i = static_cast<std::size_t>(NextRandom(state) % n);
            std::size_t j = static_cast<std::size_t>(NextRandom(state) % (n - 1));
            if (j >= i)
                ++j;
            consider(std::min(i, j), std::max(i, j));
        }
    }
    if (std::isinf(best.front().score))
        return false;
    const Candidate* chosen = &best.front();
    if (stride > 1) {
        double lowest = std::numeric_limits<double>::infinity();
        for (const Candidate& c : best) {
            if (std::isinf(c.score))
                continue;
            const double s = score(c.x, c.y, 1);
            if (s < lowest) {
                lowest = s;
                chosen = &c;
            }
        }
    }
    start = FromHorizon(centre, chosen->x, chosen->y);
    return std::isfinite(start.latitude) && std::isfinite(start.longitude);
}

/// Levenberg-Marquardt from a start on the robust objective (iteratively reweighted: each step
/// solves the weighted least squares with the weights of the current fix) or on the plain sum
/// of squares.
struct Descent {
    NoEstimate failure = NoEstimate::None;
    GeoPoint fix;
    double objective = std::numeric_limits<double>::infinity();
    int iterations = 0;
    std::vector<Row> rows;
};

Descent Descend(const FastModel& model, std::size_t n, bool robust, const GeoPoint& mean, GeoPoint fix, double fromMean)
{
    Descent descent;
    if (fromMean > kRunOffDistance) {
        descent.failure = NoEstimate::BeyondRange;
        return descent;
    }
    std::vector<Row> current(n), trial(n);
    std::vector<double> weights;
    const auto objectiveAt = [&](const GeoPoint& p, std::vector<Row>& rows) {
        return model.Evaluate(p, rows) ? Objective(rows, robust) : std::numeric_limits<double>::infinity();
    };
    double objective = objectiveAt(fix, current);
    double damping = 1e-3;
    int iterations = 0;
    while (iterations < kMaxIterations) {
        Weights(current, robust, weights);
        const Normal undamped = GaussNewton(current, weights);
        if (!(undamped.det > 0))
            break;
        double east = 0, north = 0;
        undamped.Solve(east, north);
        if (!(std::hypot(east, north) >= kStopStep))
            break;
        ++iterations;
        undamped.Damped(damping).Solve(east, north);
        const double step = std::hypot(east, north);
        GeoPoint moved;
        Earth().Direct(fix.latitude, fix.longitude, std::atan2(east, north) / kDegree, step, moved.latitude,
                       moved.longitude);
        const double trialObjective = objectiveAt(moved, trial);
        if (trialObjective < objective) {
            fix = moved;
            objective = trialObjective;
            std::swap(current, trial);
            damping = std::max(damping / 10, 1e-9);
            fromMean += step;
            if (fromMean > kRunOffDistance) {
                fromMean = DistanceBetween(mean, fix);
                if (fromMean > kRunOffDistance) {
                    descent.failure = NoEstimate::BeyondRange;
                    return descent;
                }
            }
        } else {
            damping *= 10;
            if (damping > 1e12)
                break;
        }
    }
    descent.fix = fix;
    descent.objective = objective;
    descent.iterations = iterations;
    descent.rows = std::move(current);
    return descent;
}

/// The covariance whose 95 % ellipse is the ellipse.
Covariance CovarianceOf(const ErrorEllipse& ellipse)
{
    const double scale = EllipseScale();
    const double major = ellipse.semiMajor * ellipse.semiMajor / scale;
    const double minor = ellipse.semiMinor * ellipse.semiMinor / scale;
    const double east = std::sin(ellipse.azimuth * kDegree), north = std::cos(ellipse.azimuth * kDegree);
    // The long axis along (east, north), the short one along (north, -east).
    return {major * east * east + minor * north * north, (major - minor) * east * north,
            major * north * north + minor * east * east};
}

/// What the chance that a kept bearing is wild adds to the covariance of a robust fit.
///
/// A wild bearing whose line happens to pass near where the others meet is not rejected: it
/// fits, and pulls the fix towards a place where all the lines meet better than the good ones
/// do at the transmitter, with an ellipse too small to hold it. Nothing in the bearings tells
/// such a fit from a good one, but each kept bearing's influence says how much rides on it. So
/// each kept group g is weighed as the one wild bearing against none being wild, by Bayes' rule
/// with the prior kWildShare and a wild bearing uniform over the circle, the fix and its
/// covariance without g from the fit's own by the leave-one-out formulas of least squares
/// (no second fit): with j the group's row, u its normalised residual, w its weight, C the
/// covariance and h = w j'Cj its leverage,
///   without g: the fix moves by d = w u C j / (1 - h), the covariance grows by
///   w (C j)(C j)' / (1 - h), the sum of squares falls by w u^2 / (1 - h);
///   odds(g wild) = share / (1 - share) * sigma sqrt(2 pi) / 360 * exp(w u^2 / (2 (1 - h)))
///                  / sqrt(1 - h)   (the last factor: the fix's spread without g, Laplace's rule).
/// The covariance about the fix then gains sum p_g (growth_g + d d'), p_g the posterior of g
/// being the wild one: the two-point mixture's second moment about the fix.
Covariance AmbiguityOf(const Problem& problem, std::span<const Row> rows, std::span<const double> weights,
                       const Covariance& c)
{
    constexpr double kLargestExponent = 600;
    const double prior = kWildShare / (1 - kWildShare);
    std::vector<double> odds(rows.size(), 0);
    std::vector<std::array<double, 2>> cj(rows.size());
    std::vector<double> lever(rows.size(), 0);
    double sum = 0;
    for (std::size_t g = 0; g < rows.size(); ++g) {
        const double w = weights[g];
        if (!(w > 0))
            continue;
        const Row& row = rows[g];
        cj[g] = {c.eastEast * row.east + c.eastNorth * row.north, c.eastNorth * row.east + c.northNorth * row.north};
        const double h = w * (row.east * cj[g][0] + row.north * cj[g][1]);
        if (!(h < 1 - 1e-9) || !std::isfinite(h))
            continue; // the fix stands on this bearing alone: no fix without it to weigh
        lever[g] = h;
        const double exponent = std::min(w * row.scaled * row.scaled / (2 * (1 - h)), kLargestExponent);
        odds[g] = prior * problem.groups[g].sigma * std::sqrt(2 * std::numbers::pi) / 360 * std::exp(exponent) /
                  std::sqrt(1 - h);
        sum += odds[g];
    }
    Covariance added{0, 0, 0};
    if (!(sum > 0) || !std::isfinite(sum))
        return added;
    for (std::size_t g = 0; g < rows.size(); ++g) {
        if (!(odds[g] > 0))
            continue;
        const double p = odds[g] / (1 + sum);
        const double w = weights[g], h = lever[g];
        const double grow = w / (1 - h);
        const double move = w * rows[g].scaled / (1 - h);
        const double dx = move * cj[g][0], dy = move * cj[g][1];
        added.eastEast += p * (grow * cj[g][0] * cj[g][0] + dx * dx);
        added.eastNorth += p * (grow * cj[g][0] * cj[g][1] + dx * dy);
        added.northNorth += p * (grow * cj[g][1] * cj[g][1] + dy * dy);
    }
    return added;
}

/// Four groups or more. Plain: Levenberg-Marquardt on the sum of squares from Stansfield's
/// start (on the horizon plane, HorizonStart). Robust: the descent on the robust objective from
/// the consensus start and, when that one rejects a group, also from Stansfield's start
/// (weighted least squares of all bearings), the lower objective winning: the consensus alone
/// can pick the basin of a needless rejection when several good bearings happen to lie two
/// sigma off.
Result FitFast(const Problem& problem, bool robust)
{
    const std::size_t n = problem.groups.size();
    const std::vector<Line> lines = Representatives(problem);
    const GeoPoint mean = MeanPosition(lines);
    const FastModel model(problem);
    Descent best;
    best.failure = NoEstimate::ParallelLines;
    const auto consider = [&](Descent descent) {
        if (descent.failure == NoEstimate::None ? descent.objective < best.objective || best.failure != NoEstimate::None
                                                : best.failure == NoEstimate::ParallelLines)
            best = std::move(descent);
    };
    GeoPoint start;
    if (robust && ConsensusStart(lines, mean, start))
        consider(Descend(model, n, robust, mean, start, DistanceBetween(mean, start)));
    // Where the consensus' descent rejected nothing, the robust objective is the sum of squares
    // near its end, whose one minimum the second descent would find again.
    const bool rejects = best.failure != NoEstimate::None ||
                         std::any_of(best.rows.begin(), best.rows.end(), [](const Row& r) { return Weight(r.scaled) == 0; });
    double fromMean = 0;
    if (rejects && HorizonStart(lines, mean, start, fromMean))
        consider(Descend(model, n, robust, mean, start, fromMean));
    if (best.failure != NoEstimate::None)
        return Failure(best.failure);

    std::vector<double> weights;
    Weights(best.rows, robust, weights);
    const Normal information = GaussNewton(best.rows, weights);
    if (!(information.det > 0) || !std::isfinite(information.det))
        return Failure(NoEstimate::ParallelLines);
    Result result;
    result.fix = best.fix;
    result.iterations = best.iterations;
    Finish(result, best.rows, weights, information);
    if (robust)
        result.ambiguity = AmbiguityOf(problem, best.rows, weights, result.covariance);
    return result;
}

/// The 95 % ellipse from the likelihood instead of from its curvature at the fix alone.
///
/// The likelihood region is where the weighted sum of squared normalised residuals lies less
/// than the chi-square 95 % point (5.991) above its value at the fix. Where the geometry is
/// nearly linear over the ellipse that region is the linearised ellipse; where it is not (an
/// ellipse about as long as the distances to the stations) the region reaches further from the
/// stations than the curvature says and bends around them: the linearised ellipse then holds
/// the transmitter in only about 91.5 % of hunts with three stations at 5 degrees.
///
/// So: when the linearised ellipse's long half-axis exceeds 5 % of the distance to the nearest
/// station, find where the region ends along its four half-axes; unless each end lies within
/// 1 % of the linearised one, find the ends along twelve directions, every 30 degrees, fit the
/// centred ellipse through them (least squares on the conic u x^2 + w x y + v y^2 = 1) and grow
/// it half way (geometrically) towards the ellipse of that shape that holds all twelve ends.
/// The fit alone leaves out the far tip of a bent region (92.8 % in that row), the enclosing
/// ellipse covers too much (up to 97.3 %); half way holds 94.8 to 96.4 % in every row of the
/// study.
ErrorEllipse LikelihoodEllipse(const Problem& problem, const Result& result)
{
    ErrorEllipse linear = result.ellipse;
    if (!(linear.semiMajor > 0 && linear.semiMinor > 0) || !std::isfinite(linear.semiMajor))
        return linear;
    double nearest = std::numeric_limits<double>::infinity();
    for (const GroupFit& g : result.groups)
        if (g.weight > 0)
            nearest = std::min(nearest, g.distance);
    if (linear.semiMajor < kLinearShare * nearest)
        return linear;
    const FastModel model(problem);
    const EarthPoint centre = EarthPoint::At(result.fix.latitude, result.fix.longitude);
    const auto cost = [&](const EarthPoint& p) {
        double sum = 0;
        for (std::size_t g = 0; g < problem.groups.size(); ++g)
            if (result.groups[g].weight > 0)
                sum += result.groups[g].weight * model.Squared(g, p);
        return sum;
    };
    const double base = cost(centre);
    const double target = std::sqrt(EllipseScale());
    // The distance along an azimuth (degrees) at which the cost has risen by the target: the
    // rise's root grows about linearly with the distance, so each step rescales the distance by
    // target / sqrt(rise).
    const auto reach = [&](double azimuth, double start) {
        const double east = std::sin(azimuth * kDegree), north = std::cos(azimuth * kDegree);
        double t = start;
        for (int i = 0; i < 12; ++i) {
            const double rise = cost(EarthPoint::OnHorizon(centre, t * east, t * north)) - base;
            if (!std::isfinite(rise))
                return t;
            const double root = std::sqrt(std::max(rise, 0.0));
            if (std::fabs(root - target) < 1e-3 * target)
                return t;
            const double next = root > 0 ? t * target / root : 2 * t;
            t = std::clamp(next, t / 4, std::min(4 * t, kRunOffDistance));
        }
        return t;
    };
    // The linearised ellipse's radius at an angle from its long axis.
    const auto radius = [&](double angle) {
        const double c = std::cos(angle * kDegree) / linear.semiMajor, s = std::sin(angle * kDegree) / linear.semiMinor;
        return 1 / std::sqrt(c * c + s * s);
    };
    constexpr int kDirections = 12;
    std::array<double, kDirections> reached{};
    bool linearEnough = true;
    for (int i = 0; i < kDirections; i += kDirections / 4) {
        reached[i] = reach(linear.azimuth + 360.0 * i / kDirections, radius(360.0 * i / kDirections));
        linearEnough = linearEnough && std::fabs(reached[i] / radius(360.0 * i / kDirections) - 1) < 0.01;
    }
    if (linearEnough)
        return linear;
    // Least squares for (u, w, v) over the points (x, y) = reach * (sin, cos)(azimuth).
    std::array<double, kDirections> xs{}, ys{};
    std::array<double, 9> a{};
    std::array<double, 3> rhs{};
    for (int i = 0; i < kDirections; ++i) {
        const double angle = 360.0 * i / kDirections;
        if (i % (kDirections / 4) != 0)
            reached[i] = reach(linear.azimuth + angle, radius(angle));
        const double az = (linear.azimuth + angle) * kDegree;
        const double x = reached[i] * std::sin(az), y = reached[i] * std::cos(az);
        xs[static_cast<std::size_t>(i)] = x;
        ys[static_cast<std::size_t>(i)] = y;
        const double row[3] = {x * x, x * y, y * y};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                a[r * 3 + c] += row[r] * row[c];
            rhs[r] += row[r];
        }
    }
    // Solve the 3 x 3 normal equations by Cramer's rule.
    const auto det3 = [](const std::array<double, 9>& m) {
        return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
               m[2] * (m[3] * m[7] - m[4] * m[6]);
    };
    const double d = det3(a);
    if (!(std::fabs(d) > 0) || !std::isfinite(d))
        return linear;
    std::array<double, 3> solution{};
    for (int k = 0; k < 3; ++k) {
        std::array<double, 9> m = a;
        for (int r = 0; r < 3; ++r)
            m[r * 3 + k] = rhs[r];
        solution[static_cast<std::size_t>(k)] = det3(m) / d;
    }
    double u = solution[0], w = solution[1] / 2, v = solution[2];
    if (!(u > 0 && v > 0 && u * v - w * w > 0))
        return linear;
    // Grow half way towards enclosing every end: divide the conic by the square root of its
    // largest value at an end.
    double largest = 0;
    for (std::size_t i = 0; i < xs.size(); ++i)
        largest = std::max(largest, u * xs[i] * xs[i] + 2 * w * xs[i] * ys[i] + v * ys[i] * ys[i]);
    const double grow = std::sqrt(std::max(largest, 1e-12));
    u /= grow;
    w /= grow;
    v /= grow;
    const double det = u * v - w * w;
    // The region x^T M x <= 1 is the 95 % ellipse of the covariance M^-1 / 5.991.
    const double scale = EllipseScale();
    return EllipseOf({v / det / scale, -w / det / scale, u / det / scale});
}

} // namespace

double Weight(double normalized)
{
    const double t = std::fabs(normalized);
    if (t <= kFullWeight)
        return 1;
    if (!(t < kCutOff))
        return 0;
    const double v = (t - kFullWeight) / (kCutOff - kFullWeight);
    const double taper = 1 - v * v;
    return taper * taper;
}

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
    // Wilson and Hilferty's cube-root approximation, within 0.05 % of the quantile from 64
    // degrees of freedom on (the exact one would cost a bisection over a sum of k / 2 terms).
    constexpr double kNormal99 = 2.3263478740408408; // the standard normal's 99 % point
    const double k = degreesOfFreedom;
    const double root = 1 - 2 / (9 * k) + kNormal99 * std::sqrt(2 / (9 * k));
    return k * root * root * root;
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

Result Fit(const Problem& problem)
{
    if (problem.groups.size() < 2)
        return Failure(NoEstimate::TooFewStations);
    Result result = problem.groups.size() < kRobustMinimum ? FitGeodesic(problem) : FitFast(problem, problem.robust);
    if (problem.robust && problem.groups.size() >= kRobustMinimum && result.reason == NoEstimate::None) {
        const int n = static_cast<int>(problem.groups.size());
        const int kept = n - result.rejected;
        if (2 * kept <= n || kept < 3) {
            result = FitFast(problem, false);
            result.noMajority = result.reason == NoEstimate::None;
        }
    }
    if (problem.likelihoodEllipse && result.reason == NoEstimate::None)
        result.ellipse = LikelihoodEllipse(problem, result);
    if (result.reason == NoEstimate::None) {
        const Covariance& a = result.ambiguity;
        if (a.eastEast > 0 || a.northNorth > 0) {
            result.covariance = {result.covariance.eastEast + a.eastEast, result.covariance.eastNorth + a.eastNorth,
                                 result.covariance.northNorth + a.northNorth};
            const bool approximate = result.ellipse.approximate;
            const Covariance held = CovarianceOf(result.ellipse);
            result.ellipse = EllipseOf({held.eastEast + a.eastEast, held.eastNorth + a.eastNorth,
                                        held.northNorth + a.northNorth});
            result.ellipse.approximate = approximate;
        }
    }
    if (problem.likelihoodEllipse && result.reason == NoEstimate::None) {
        double nearest = std::numeric_limits<double>::infinity();
        for (const GroupFit& g : result.groups)
            if (g.weight > 0)
                nearest = std::min(nearest, g.distance);
        result.ellipse.approximate = result.ellipse.semiMajor > nearest / 2;
    }
    return result;
}

} // namespace tarvio::estimate::fit
