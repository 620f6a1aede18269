#pragma once

#include "export/PlotRecord.h"
#include "geo/GeoPoint.h"

#include <optional>
#include <string>

namespace tarvio {

/// The hunt estimate as the plot command publishes it.
struct HuntFix {
    geo::GeoPoint position;
    double semiMajor = 0; ///< metres, the long half-axis of its 95 % ellipse
    double semiMinor = 0; ///< metres, the short half-axis
};

/// The hunt beside the plot command (the program's hunt session, which owns the hunt's log and
/// its estimate): where a plot run puts the fix object with the option "Publish the hunt
/// estimate", and what an export holds of the hunt. Everything on the user-interface thread.
class PlotHunt {
public:
    virtual ~PlotHunt() = default;
    /// The latest hunt estimate, or none (no bearings, or no estimate from them).
    virtual std::optional<HuntFix> Fix() = 0;
    /// Whether the hunt has any bearing (an export then holds the hunt).
    virtual bool HasBearings() const = 0;
    /// The hunt as it stands now, for an export: the bearings the station filter includes with
    /// the latest estimate's verdicts, and that estimate with its ellipse.
    virtual exporting::HuntRecord Record() = 0;
};

/// The fix object's comment at the hunt estimate: "TARVIO hunt 95% 420x180m", the long and the
/// short half-axis of the 95 % ellipse in whole metres (as the hunt window's summary line gives
/// them, "±420 × 180 m"); "TARVIO hunt" when they are not finite.
std::string HuntComment(const HuntFix& fix);

} // namespace tarvio
