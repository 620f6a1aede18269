#pragma once

#include <stdexcept>

namespace tarvio::host {

/// A host operation that failed: the host cannot be created or reached, or it refused a call.
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tarvio::host
