// What the program says about itself: its name (the title of every message
// box), version, year, build date, and the addresses that the Help menu and
// the About box give. The version (the project's), the build date and the two
// addresses are build settings, filled in by product_info.cpp (see
// src/ui/CMakeLists.txt).
#pragma once

#include <string>

namespace scalora::product {

inline constexpr const char* name = "Scalora";
inline constexpr const char* year = "2026";

extern const char* const version;
extern const char* const build_date;     // "2026-05-03"; empty when unknown
extern const char* const web_site;       // the product's web site, with its scheme
extern const char* const support_email;  // where people write for help

// The FAQ page, below the web site.
inline constexpr const char* faq_page = "/faq.htm";

// Help pages, in the "help" sub-folder of the program's own folder.
inline constexpr const char* help_start_page = "help/start01.htm";
inline constexpr const char* help_topics_page = "help/topics.htm";
inline constexpr const char* help_resize_page = "help/start05.htm";
inline constexpr const char* help_add_page = "help/add01.htm";
inline constexpr const char* help_options_page = "help/options01.htm";

// The web site as people write it: without "https://" or "http://".
std::string web_site_without_scheme();

// "Scalora version 0.1.0   2026": the version line of the welcome frame and the About box.
std::string version_line();

}  // namespace scalora::product
