// The folders that a folder target stands for: the folder itself and, when
// asked, every folder below it, each to be resized as a folder run of its own.
#pragma once

#include "profiles/resize_profile.h"

#include <string>
#include <vector>

namespace scalora {

// The number of files directly inside `folder` whose names are those of
// pictures the program reads; no_such_folder when there is no folder of that
// name, unreadable_folder when it cannot be read.
inline constexpr int no_such_folder = -1;
inline constexpr int unreadable_folder = -2;
int count_folder_images(const std::string& folder);

struct FolderToResize {
    std::string path;  // as given, or joined onto it with "/"
    int images = 0;    // count_folder_images of the folder
    std::string key;   // its same_file_key, worked out from its parent's
};

// `top`, and with `with_subfolders` every folder below it: each folder before
// the ones inside it, folders of one parent in name order. Not entered: links
// to folders (they may lead out of the tree or round in a circle) and the
// folders the size writes its outputs into (its subfolder of each folder, its
// location), whose pictures are this size's own outputs, nor those of the
// `further` sizes of the run. A stop signal ends the walk: the folders found
// so far are returned.
std::vector<FolderToResize> folders_to_resize(const std::string& top, const SizeProfile& profile, bool with_subfolders,
                                              const std::vector<SizeProfile>& further = {});

}  // namespace scalora
