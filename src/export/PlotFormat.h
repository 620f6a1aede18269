#pragma once

#include "PlotRecord.h"

#include <string>

namespace tarvio::exporting {

/// A file format for the plot record.
class PlotFormat {
public:
    virtual ~PlotFormat() = default;
    /// The format's name, e.g. "GeoJSON".
    virtual std::string Name() const = 0;
    /// The whole file, UTF-8. Never fails: text of any kind is escaped, positions that are not
    /// finite numbers become features without geometry, other non-finite numbers are left out.
    virtual std::string Encode(const PlotRecord& record) const = 0;
};

} // namespace tarvio::exporting
