#pragma once

#include "PlotRecord.h"

#include <optional>

namespace tarvio::exporting {

/// Both coordinates are finite numbers.
bool Finite(const Position& position);

/// The line as it can be written: none when it has fewer than two positions or a position that
/// is not finite (the feature is then written without geometry).
std::optional<Polyline> WritableLine(const Polyline& line);

/// The ring as it can be written: closed (first position repeated at the end) and counter-
/// clockwise on the longitude/latitude plane; none when it has fewer than three distinct
/// positions, a position that is not finite, or no area.
std::optional<Polyline> WritableRing(const Polyline& ring);

} // namespace tarvio::exporting
