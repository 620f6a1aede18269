// The version query's reader of executables: any bytes give a version or none, and the reader
// never asks for bytes outside the file.
#include "app/version/ExeVersion.h"
#include "app/version/PeVersionReader.h"

#include "app/MemoryByteSource.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tarvio::test::MemoryByteSource source(std::vector<std::uint8_t>(data, data + size));
    const auto version = tarvio::PeVersionReader(source).Read();
    if (source.readsOutside != 0)
        std::abort(); // every read is checked against the file's size before it is made
    if (source.bytesRead > 4 * size + 1024)
        std::abort(); // reads only the pieces that lead to the version, each once or twice
    if (version && tarvio::VersionText(*version).empty())
        std::abort();
    return 0;
}
