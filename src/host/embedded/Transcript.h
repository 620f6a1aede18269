#pragma once

#include "JsonLine.h"

#include <cstdio>
#include <memory>
#include <string>

namespace tarvio::embedded {

/// A JSON Lines file of everything the host did: one line per operation called and per event
/// raised, each flushed as soon as it is written.
class Transcript {
public:
    /// Creates or truncates the file at path; throws host::HostError naming the file when it
    /// cannot be opened for writing.
    explicit Transcript(const std::string& path);

    /// Appends line and a line feed, and flushes. A failed write (a full disk) is ignored: the host runs on.
    void Write(const JsonLine& line);

    const std::string& Path() const { return path_; }

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::string path_;
    std::unique_ptr<std::FILE, Closer> file_;
};

} // namespace tarvio::embedded
