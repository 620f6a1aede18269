#include "ProbabilityMap.h"

#include "NormalSection.h"
#include "Wgs84.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace tarvio::estimate {
namespace {

constexpr double kRadian = std::numbers::pi / 180;
/// A bearing's term below exp(kNegligible) of the floor's is left out (it would move the
/// log-likelihood by less than 0.001).
constexpr double kNegligible = -7;
/// Columns are taken in chunks of at most this many columns and this many degrees of longitude;
/// over a chunk a cell's position moves along a nearly straight line on every station's
/// horizon (bowing by under a metre per degree of longitude), so the cells within a bearing's
/// wedge follow from the chunk's two ends, give or take a column.
constexpr int kChunk = 32;
constexpr double kChunkDegrees = 1;

/// softplus(x) = log(1 + e^x) from a table with linear interpolation (error below 3e-5).
class Softplus {
public:
    Softplus()
    {
        for (std::size_t i = 0; i < table_.size(); ++i) {
            const double x = kLow + static_cast<double>(i) / kPerUnit;
            table_[i] = x > 0 ? x + std::log1p(std::exp(-x)) : std::log1p(std::exp(x));
        }
    }
    double operator()(double x) const
    {
        if (x >= kHigh)
            return x;
        const double position = (x - kLow) * kPerUnit;
        const std::size_t i = static_cast<std::size_t>(position);
        const double f = position - static_cast<double>(i);
        return table_[i] + f * (table_[i + 1] - table_[i]);
    }

private:
    static constexpr double kLow = kNegligible;
    static constexpr double kHigh = 30;
    static constexpr int kPerUnit = 64;
    std::array<double, static_cast<std::size_t>((kHigh - kLow) * kPerUnit) + 2> table_{};
};

const Softplus& SoftplusTable()
{
    static const Softplus table;
    return table;
}

/// e^-k I0(k): the von Mises density's normaliser, scaled so that it does not overflow.
double ScaledBesselI0(double k)
{
    if (k < 50)
        return std::cyl_bessel_i(0.0, k) * std::exp(-k);
    return (1 + 1 / (8 * k) + 9 / (128 * k * k)) / std::sqrt(2 * std::numbers::pi * k);
}

/// One bearing prepared for the grid.
struct Line {
    double along[3];  // earth-centred unit vector along the bearing at the station
    double across[3]; // earth-centred unit vector across it on the station's horizon
    double along0 = 0, across0 = 0; // along and across of the station itself
    double kappa = 0;      // von Mises concentration, 1 / sigma^2 (radians)
    double lift = 0;       // log(peak / floor): the term is softplus(lift - kappa (1 - cos error))
    double share = 1;
    bool cull = false;     // only cells within the wedge |error| <= maxError can count
    double tanMax = 0;     // tan(maxError)
};

/// The exponents lift - kappa (1 - cos error) of kChunk cells in a row, from the cells'
/// longitudes: a cell's component along the bearing (from the station) is
/// along[0] cos(lon) + along[1] sin(lon) + along[2] for the row, likewise across it. One loop of
/// fixed length without branches, which the compiler vectorises (this file is compiled without
/// errno and trapping for the maths, see CMakeLists.txt).
void Exponents(const double* __restrict cosLon, const double* __restrict sinLon, const double (&along)[3],
               const double (&across)[3], double lift, double kappa, double* __restrict exponents)
{
    for (int i = 0; i < kChunk; ++i) {
        const double a = along[0] * cosLon[i] + along[1] * sinLon[i] + along[2];
        const double s = across[0] * cosLon[i] + across[1] * sinLon[i] + across[2];
        const double squared = a * a + s * s;
        const double length = std::sqrt(squared);
        // 1 - cos(error): s^2 / (l (l + a)) ahead of the station, (l - a) / l behind it, 0 on it.
        const double ahead = s * s / (length * (length + a));
        const double behind = (length - a) / length;
        const double oneMinusCos = a > 0 ? ahead : behind;
        exponents[i] = lift - kappa * (squared > 0 ? oneMinusCos : 0.0);
    }
}

bool Usable(const MapBearing& b)
{
    const double lat = b.station.latitude.degrees().value(), lon = b.station.longitude.degrees().value();
    return std::isfinite(lat) && std::fabs(lat) <= 90 && std::isfinite(lon) && std::isfinite(b.bearing.value()) &&
           std::isfinite(b.sigma.value()) && b.sigma.value() > 0 && std::isfinite(b.share) && b.share > 0;
}

} // namespace

geo::GeoPoint ProbabilityGrid::CellCentre(int column, int row) const
{
    const double north = view.northWest.latitude.degrees().value();
    const double south = view.southEast.latitude.degrees().value();
    const double west = view.northWest.longitude.degrees().value();
    double east = view.southEast.longitude.degrees().value();
    if (east <= west)
        east += 360;
    const double lat = north - (row + 0.5) * (north - south) / view.rows;
    const double lon = std::remainder(west + (column + 0.5) * (east - west) / view.columns, 360.0);
    return geo::GeoPoint::FromDegrees(geo::Degrees(lat), geo::Degrees(lon));
}

bool ProbabilityGrid::CellOf(const geo::GeoPoint& position, int& column, int& row) const
{
    const double north = view.northWest.latitude.degrees().value();
    const double south = view.southEast.latitude.degrees().value();
    const double west = view.northWest.longitude.degrees().value();
    double east = view.southEast.longitude.degrees().value();
    if (east <= west)
        east += 360;
    double lon = position.longitude.degrees().value();
    while (lon < west)
        lon += 360;
    const double y = (north - position.latitude.degrees().value()) / (north - south) * view.rows;
    const double x = (lon - west) / (east - west) * view.columns;
    if (!(y >= 0 && y < view.rows && x >= 0 && x < view.columns))
        return false;
    row = static_cast<int>(y);
    column = static_cast<int>(x);
    return true;
}

MapResult ComputeProbabilityMap(std::span<const MapBearing> bearings, const MapView& view, std::stop_token stop)
{
    MapResult result;
    const double north = view.northWest.latitude.degrees().value();
    const double south = view.southEast.latitude.degrees().value();
    const double west = view.northWest.longitude.degrees().value();
    double east = view.southEast.longitude.degrees().value();
    if (!std::isfinite(north) || !std::isfinite(south) || !std::isfinite(west) || !std::isfinite(east) ||
        !(north <= 90 && south >= -90 && north > south) || view.columns < 1 || view.rows < 1 ||
        view.columns > kMaxMapCells || view.rows > kMaxMapCells || std::fabs(west) > 540 || std::fabs(east) > 540) {
        result.status = MapStatus::InvalidView;
        return result;
    }
    if (east <= west)
        east += 360;
    if (!(east - west <= 360)) {
        result.status = MapStatus::InvalidView;
        return result;
    }
    const int columns = view.columns, rows = view.rows;
    const int chunk = std::clamp(static_cast<int>(kChunkDegrees * columns / (east - west)), 1, kChunk);

    // Per column, padded to whole chunks (the padding repeats the last column).
    const std::size_t padded = static_cast<std::size_t>((columns + kChunk - 1) / kChunk * kChunk + kChunk);
    std::vector<double> cosLon(padded), sinLon(padded);
    for (std::size_t c = 0; c < padded; ++c) {
        const double lon = (west + (static_cast<double>(std::min(c, static_cast<std::size_t>(columns) - 1)) + 0.5) *
                                       (east - west) / columns) * kRadian;
        cosLon[c] = std::cos(lon);
        sinLon[c] = std::sin(lon);
    }

    std::vector<Line> lines;
    for (const MapBearing& b : bearings) {
        if (!Usable(b))
            continue;
        const EarthPoint s = EarthPoint::At(b.station.latitude.degrees().value(), b.station.longitude.degrees().value());
        const double theta = b.bearing.value() * kRadian;
        Line line;
        for (int i = 0; i < 3; ++i) {
            line.along[i] = std::sin(theta) * s.east()[i] + std::cos(theta) * s.north()[i];
            line.across[i] = std::cos(theta) * s.east()[i] - std::sin(theta) * s.north()[i];
        }
        line.along0 = line.along[0] * s.x() + line.along[1] * s.y() + line.along[2] * s.z();
        line.across0 = line.across[0] * s.x() + line.across[1] * s.y() + line.across[2] * s.z();
        const double sigma = b.sigma.value() * kRadian;
        line.kappa = 1 / (sigma * sigma);
        line.lift = std::log((1 - kWildShare) / (kWildShare * ScaledBesselI0(line.kappa)));
        line.share = b.share;
        // The wedge where the term counts: kappa (1 - cos error) < lift - kNegligible.
        const double oneMinusCos = (line.lift - kNegligible) / line.kappa;
        const double maxError = oneMinusCos < 2 ? std::acos(1 - oneMinusCos) : std::numbers::pi;
        line.cull = maxError < 89 * kRadian;
        line.tanMax = std::tan(maxError);
        lines.push_back(std::move(line));
    }
    if (lines.empty()) {
        result.status = MapStatus::NoBearings;
        return result;
    }

    const Softplus& softplus = SoftplusTable();
    std::vector<double> exponents(static_cast<std::size_t>(kChunk));
    std::vector<double> logLikelihood(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), 0.0);
    for (int r = 0; r < rows; ++r) {
        if (stop.stop_requested()) {
            result.status = MapStatus::Cancelled;
            return result;
        }
        const double phi = (north - (r + 0.5) * (north - south) / rows) * kRadian;
        const double sinPhi = std::sin(phi);
        const double n = wgs84::kEquatorialRadius / std::sqrt(1 - wgs84::kEccentricitySquared * sinPhi * sinPhi);
        const double radial = n * std::cos(phi);       // distance from the axis
        const double height = n * (1 - wgs84::kEccentricitySquared) * sinPhi;  // z
        double* out = logLikelihood.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns);
        for (const Line& line : lines) {
            // A cell's components: along[0] cos(lon) + along[1] sin(lon) + along[2], likewise across.
            const double along[3] = {radial * line.along[0], radial * line.along[1], line.along[2] * height - line.along0};
            const double across[3] = {radial * line.across[0], radial * line.across[1],
                                      line.across[2] * height - line.across0};
            const auto alongAt = [&](int c) {
                return along[0] * cosLon[static_cast<std::size_t>(c)] + along[1] * sinLon[static_cast<std::size_t>(c)] + along[2];
            };
            const auto acrossAt = [&](int c) {
                return across[0] * cosLon[static_cast<std::size_t>(c)] + across[1] * sinLon[static_cast<std::size_t>(c)] + across[2];
            };
            for (int c0 = 0; c0 < columns; c0 += chunk) {
                const int c1 = std::min(columns, c0 + chunk) - 1;
                int first = c0, last = c1;
                if (line.cull) {
                    // Within the wedge: s - T a <= 0 and -s - T a <= 0, both linear along the chunk.
                    const double a0 = alongAt(c0), a1 = alongAt(c1);
                    const double s0 = acrossAt(c0), s1 = acrossAt(c1);
                    double low = 0, high = 1;
                    for (const double sign : {1.0, -1.0}) {
                        const double g0 = sign * s0 - line.tanMax * a0;
                        const double g1 = sign * s1 - line.tanMax * a1;
                        if (g0 > 0 && g1 > 0) {
                            high = -1;
                        } else if (g0 > 0) {
                            low = std::max(low, g0 / (g0 - g1));
                        } else if (g1 > 0) {
                            high = std::min(high, g0 / (g0 - g1));
                        }
                    }
                    if (high < low)
                        continue;
                    const double span = c1 - c0;
                    first = std::max(c0, c0 + static_cast<int>(std::floor(low * span)) - 1);
                    last = std::min(c1, c0 + static_cast<int>(std::ceil(high * span)) + 1);
                }
                // First the exponents of the whole chunk (a loop of fixed length, which the
                // compiler vectorises; the column tables are padded to whole chunks), then the
                // table look-ups of the run within the wedge.
                Exponents(cosLon.data() + c0, sinLon.data() + c0, along, across, line.lift, line.kappa, exponents.data());
                for (int c = first; c <= last; ++c) {
                    const double x = exponents[static_cast<std::size_t>(c - c0)];
                    if (x > kNegligible)
                        out[c] += line.share * softplus(x);
                }
            }
        }
    }

    const double largest = *std::max_element(logLikelihood.begin(), logLikelihood.end());
    result.grid.view = view;
    result.grid.values.resize(logLikelihood.size());
    for (std::size_t i = 0; i < logLikelihood.size(); ++i)
        result.grid.values[i] = static_cast<float>(std::exp(logLikelihood[i] - largest));
    return result;
}

std::vector<MapBearing> MapBearings(std::span<const observation::BearingObservation> observations,
                                    const HuntOutcome& outcome)
{
    std::vector<MapBearing> bearings;
    for (const BearingGroup& group : outcome.groups) {
        if (outcome.estimate && group.weight <= 0)
            continue;
        std::vector<std::size_t> kept;
        for (std::size_t index : group.members)
            if (index < observations.size() && outcome.bearings[index].verdict != Verdict::Rejected)
                kept.push_back(index);
        const double total = static_cast<double>(kept.size());
        std::vector<char> done(kept.size(), 0);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (done[i])
                continue;
            const observation::BearingObservation& first = observations[kept[i]];
            double sum = 0;
            int count = 0;
            for (std::size_t j = i; j < kept.size(); ++j) {
                const observation::BearingObservation& o = observations[kept[j]];
                if (o.position == first.position) {
                    done[j] = 1;
                    sum += std::remainder(o.bearing.value() - first.bearing.value(), 360.0);
                    ++count;
                }
            }
            double bearing = std::fmod(first.bearing.value() + sum / count, 360.0);
            if (bearing < 0)
                bearing += 360;
            bearings.push_back({first.position, geo::Degrees(bearing), group.sigma, count / total});
        }
    }
    return bearings;
}

std::vector<Peak> FindPeaks(const ProbabilityGrid& grid, float minimum, std::size_t maxPeaks)
{
    std::vector<Peak> peaks;
    const int columns = grid.view.columns, rows = grid.view.rows;
    if (grid.values.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows))
        return peaks;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const float v = grid.At(c, r);
            if (!(v >= minimum))
                continue;
            bool peak = true;
            for (int dr = -1; dr <= 1 && peak; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    const int rr = r + dr, cc = c + dc;
                    if ((dr == 0 && dc == 0) || rr < 0 || rr >= rows || cc < 0 || cc >= columns)
                        continue;
                    const float w = grid.At(cc, rr);
                    const bool earlier = dr < 0 || (dr == 0 && dc < 0);
                    if (w > v || (earlier && w == v)) {
                        peak = false;
                        break;
                    }
                }
            }
            if (peak)
                peaks.push_back({c, r, grid.CellCentre(c, r), v});
        }
    }
    std::stable_sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.value > b.value; });
    if (peaks.size() > maxPeaks)
        peaks.resize(maxPeaks);
    return peaks;
}

} // namespace tarvio::estimate
