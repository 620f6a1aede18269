#pragma once

#include "Types.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace tarvio::estimate::fit {

/// The fit's machinery, shared by the three-box estimate (EstimateFix) and the estimate of the
/// whole hunt (EstimateHunt): both hand it independent bearings and read its result.

/// One place of an independent bearing: the mean of the bearings kept there.
struct Site {
    GeoPoint position;   ///< degrees
    double bearing = 0;  ///< degrees clockwise from true north, 0 to 360
    double share = 1;    ///< the bearings kept here over the bearings kept in the group; a group's shares sum to 1
};

/// One independent bearing: sites [first, first + count) and the standard deviation of its
/// error. Its residual is the share-weighted mean of its sites' residuals.
struct Group {
    std::size_t first = 0;
    std::size_t count = 1;
    double sigma = 1;     ///< degrees, above 0
};

/// What to fit.
struct Problem {
    std::span<const Site> sites;
    std::span<const Group> groups;
    /// Robust: with four groups or more, a consensus start and the redescending weights that
    /// may reject bearings. Off: plain maximum likelihood over every group.
    bool robust = true;
    /// The ellipse from the likelihood (see LikelihoodEllipse in Fit.cpp) instead of the
    /// linearised one.
    bool likelihoodEllipse = true;
};

/// Per group, at the fix.
struct GroupFit {
    double residual = 0;   ///< degrees, reported minus computed, -180 to 180
    double normalized = 0; ///< residual / sigma
    double weight = 1;     ///< 0 to 1
    double distance = 0;   ///< metres from the group's nearest site to the fix
};

/// The fit's result: reason None with every other field set, or the reason.
struct Result {
    NoEstimate reason = NoEstimate::None;
    GeoPoint fix;
    Covariance covariance;
    ErrorEllipse ellipse;
    std::vector<GroupFit> groups;
    double cost = 0;       ///< sum of the squared normalised residuals of the groups not rejected
    double costLimit = 0;  ///< chi-square 99 % for (groups not rejected - 2) degrees of freedom; 0 below three
    int iterations = 0;
    bool bearingsDisagree = false;
    int rejected = 0;      ///< groups with weight 0
    /// The Cramér-Rao bound at the fix for the groups not rejected (their full information,
    /// whatever their weight); empty when singular.
    std::optional<Covariance> bound;
    /// The robust fit would have rejected half of the groups or more, or left fewer than three:
    /// it was replaced by plain maximum likelihood over all of them.
    bool noMajority = false;
    /// What the chance that a kept bearing is wild adds to the covariance (square metres; zero
    /// without robustness): see AmbiguityOf in Fit.cpp. The covariance and the ellipse hold it.
    Covariance ambiguity{0, 0, 0};
};

/// The share of bearings taken to be wild (a reflection, a wrong signal), anywhere in the full
/// circle, in the weighing of each kept bearing's chance to be one (AmbiguityOf in Fit.cpp).
inline constexpr double kWildShare = 0.03;

/// Fewer groups than this are never robust: with three bearings a wrong one cannot be told
/// from two right ones.
inline constexpr std::size_t kRobustMinimum = 4;
/// The redescending weight of a normalised residual u: 1 up to kFullWeight, then Tukey's
/// biweight taper to 0 at kCutOff, 0 beyond (the bearing is rejected there).
inline constexpr double kFullWeight = 2.5;
inline constexpr double kCutOff = 5.0;

double Weight(double normalized);

/// Fits the problem: fewer than kRobustMinimum groups by Stansfield's start and
/// Levenberg-Marquardt on geodesic bearings (exactly the three-box estimate of before); more
/// by a consensus start and iteratively reweighted maximum likelihood on normal-section
/// azimuths (NormalSection.h), or plain maximum likelihood there when not robust.
Result Fit(const Problem& problem);

/// The 95 % ellipse of a covariance (square metres), long axis azimuth 0 to under 180.
ErrorEllipse EllipseOf(const Covariance& covariance);

/// chi-square 99 % quantile with the degrees of freedom (0 below 1).
double DisagreementLimit(int degreesOfFreedom);

} // namespace tarvio::estimate::fit
