// What only the windowed program keeps between its forms; the engine never
// sees it.
#pragma once

namespace scalora {

struct WindowState {
    bool for_resize = false;       // the size editor is open for the one-off Resize size
    bool use_same_folder = false;  // the size last saved in the editor writes into its inputs' folder, so a
                                   // folder run takes the image names first
};

}  // namespace scalora
