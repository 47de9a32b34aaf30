// What the program says about itself: its name (the title of every message
// box), version, year, and the addresses that the Help menu opens.
#pragma once

namespace scalora::product {

inline constexpr const char* name = "Scalora";
#ifdef SCALORA_VERSION
inline constexpr const char* version = SCALORA_VERSION;
#else
inline constexpr const char* version = "0.0.0";
#endif
inline constexpr const char* year = "2026";

// The product's web site; the FAQ page lies below it.
inline constexpr const char* web_site = "https://scalora.example.org";
inline constexpr const char* faq_page = "/faq.htm";

// Help pages, in the "help" sub-folder of the program's own folder.
inline constexpr const char* help_start_page = "help/start01.htm";
inline constexpr const char* help_topics_page = "help/topics.htm";

}  // namespace scalora::product
