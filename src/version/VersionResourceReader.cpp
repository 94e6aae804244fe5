/*
 * Chooses the reader the program uses: one a test has put in place, or else a platform backend
 * created on first use and kept for the rest of the program.
 */
#include "version/VersionResourceReader.h"

#include <atomic>

namespace {

std::atomic<const VersionResourceReader *> readerOverride = nullptr;

} // namespace

const VersionResourceReader &CurrentVersionResourceReader()
{
    if (const VersionResourceReader *override = readerOverride.load())
        return *override;
    static const std::unique_ptr<VersionResourceReader> platform =
        CreatePlatformVersionResourceReader();
    return *platform;
}

const VersionResourceReader *SetVersionResourceReader(const VersionResourceReader *reader)
{
    return readerOverride.exchange(reader);
}
