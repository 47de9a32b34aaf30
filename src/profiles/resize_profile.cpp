/*
 * Checks that a profile's name parts and sub-folder keep outputs where they belong; an empty text
 * passes, and one failing part fails the whole profile.
 */
#include "profiles/resize_profile.h"

namespace scalora {

bool stays_in_folder_as_name_part(std::string_view text) { return text.find('/') == std::string_view::npos; }

bool stays_in_folder_as_sub_folder(std::string_view text) {
    return stays_in_folder_as_name_part(text) && text != "." && text != "..";
}

bool outputs_stay_in_their_folder(const SizeProfile& profile) {
    return stays_in_folder_as_name_part(profile.Prefix) && stays_in_folder_as_name_part(profile.suffix) &&
           stays_in_folder_as_sub_folder(profile.SubFolder);
}

}  // namespace scalora
