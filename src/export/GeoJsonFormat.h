#pragma once

#include "PlotFormat.h"

namespace tarvio::exporting {

/// GeoJSON (RFC 7946): one FeatureCollection, positions as [longitude, latitude] on WGS84,
/// each feature with a "kind" property (see docs/export.md).
class GeoJsonFormat final : public PlotFormat {
public:
    std::string Name() const override { return "GeoJSON"; }
    std::string Encode(const PlotRecord& record) const override;
};

} // namespace tarvio::exporting
