/*
 * Turns the build's definitions into constants for the rest of the program and puts two display
 * texts together from them on each call.
 */
#include "ui/product_info.h"

#include "startup/program_version.h"

#include <string_view>

// The build settings arrive as definitions for this file alone.
#ifndef SCALORA_BUILD_DATE
#define SCALORA_BUILD_DATE ""
#endif
#ifndef SCALORA_WEB_SITE
#error "SCALORA_WEB_SITE is set by src/ui/CMakeLists.txt"
#endif
#ifndef SCALORA_SUPPORT_EMAIL
#error "SCALORA_SUPPORT_EMAIL is set by src/ui/CMakeLists.txt"
#endif

namespace scalora::product {

const char* const version = program_version;
const char* const build_date = SCALORA_BUILD_DATE;
const char* const web_site = SCALORA_WEB_SITE;
const char* const support_email = SCALORA_SUPPORT_EMAIL;

std::string web_site_without_scheme() {
    std::string_view site = web_site;
    // With an "https" scheme the find gives 5, so 8 characters go; a site without "://" stays
    // whole.
    if (const std::size_t scheme = site.find("://"); scheme != std::string_view::npos) site.remove_prefix(scheme + 3);
    return std::string(site);
}

// The first operand must be a std::string, since two bare char pointers cannot be added.
std::string version_line() { return std::string(name) + " version " + version + "   " + year; }

}  // namespace scalora::product
