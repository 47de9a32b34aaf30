/*
 * Copies the parent's environment for a worker and puts the huge-page tunable into an existing
 * GLIBC_TUNABLES entry, or into a new one when there is none.
 */
#include "engine/worker/worker_environment.h"

#include <string_view>

namespace scalora {

namespace {

constexpr std::string_view tunables_name = "GLIBC_TUNABLES=";
constexpr std::string_view huge_pages = "glibc.malloc.hugetlb=1";

}  // namespace

std::vector<std::string> worker_environment(const char* const* parent) {
    std::vector<std::string> environment;
    bool tunables_seen = false;
    for (const char* const* entry = parent; entry != nullptr && *entry != nullptr; ++entry) {
        std::string text(*entry);
        if (std::string_view(text).starts_with(tunables_name)) {
            tunables_seen = true;
            // "GLIBC_TUNABLES=a=1" becomes "GLIBC_TUNABLES=a=1:glibc.malloc.hugetlb=1"; an empty
            // value gets no colon in front, and an entry that already sets hugetlb stays as it is.
            if (text.find("glibc.malloc.hugetlb=") == std::string::npos) {
                text += text.size() > tunables_name.size() ? ":" : "";
                text += huge_pages;
            }
        }
        environment.push_back(std::move(text));
    }
    if (!tunables_seen) environment.push_back(std::string(tunables_name) + std::string(huge_pages));
    return environment;
}

}  // namespace scalora
