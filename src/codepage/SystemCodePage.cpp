/*
 * Chooses the code page to read with: a test's override, held in an atomic pointer, or else the
 * platform backend built once on first use.
 */
#include "codepage/SystemCodePage.h"

#include <atomic>

namespace {

std::atomic<const SystemCodePage *> codePageOverride = nullptr;

} // namespace

const SystemCodePage &CurrentCodePage()
{
    if (const SystemCodePage *override = codePageOverride.load())
        return *override;
    static const std::unique_ptr<SystemCodePage> platform = CreatePlatformCodePage();
    return *platform;
}

const SystemCodePage *SetCodePage(const SystemCodePage *codePage)
{
    return codePageOverride.exchange(codePage);
}
