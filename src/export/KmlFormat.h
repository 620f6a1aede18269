#pragma once

#include "PlotFormat.h"

namespace tarvio::exporting {

/// KML 2.2: one Document with a style per kind and a Folder per kind of feature, each feature a
/// Placemark (see docs/export.md).
class KmlFormat final : public PlotFormat {
public:
    std::string Name() const override { return "KML"; }
    std::string Encode(const PlotRecord& record) const override;
};

} // namespace tarvio::exporting
