// Preloaded into the program by close-while-lookup-hangs.sh: the system's name lookup of any name
// under "hang.example" hangs, as one with an unanswering name server does, until the test lets
// it go (or ten minutes have passed, so that nothing is left behind). It writes
// "$KELVARO_E2E_LOOKUP_DIR/started" when such a lookup begins and ends once
// "$KELVARO_E2E_LOOKUP_DIR/release" exists, finding nothing. Other names are looked up as usual.
#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
bool isHeldName(const char *node)
{
    static constexpr char Suffix[] = ".hang.example";
    const size_t length = node ? std::strlen(node) : 0;
    return length >= sizeof Suffix - 1 &&
           std::strcmp(node + length - (sizeof Suffix - 1), Suffix) == 0;
}
} // namespace

extern "C" int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints,
                           struct addrinfo **result)
{
    const char *dir = std::getenv("KELVARO_E2E_LOOKUP_DIR");
    if (dir && isHeldName(node)) {
        const std::string started = std::string(dir) + "/started";
        const std::string release = std::string(dir) + "/release";
        if (FILE *file = std::fopen(started.c_str(), "w"))
            std::fclose(file);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
        while (::access(release.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < deadline)
            ::usleep(50000);
        return EAI_NONAME;
    }
    using Lookup = int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    static const auto next = reinterpret_cast<Lookup>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return next ? next(node, service, hints, result) : EAI_FAIL;
}
