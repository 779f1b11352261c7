#ifndef SETUP_FIRST_WINDOW_IMAGES_H_
#define SETUP_FIRST_WINDOW_IMAGES_H_

// The images the first window (the check-system window) draws: its frame
// and picture, the caption buttons and its button. The skin makes them
// before that window exists, and the setup embeds them as "PIXELS" runs
// instead of PNGs, so that its first paint needs no image codec.
//
// The one list of them: the build reads it as well (resources/CMakeLists.txt
// packs each of these images and writes the resource lines that embed the
// skin's images, these as pixel runs, the others as PNGs), so moving an image
// into the first window is an edit here and nowhere else. Keep it a plain
// list of the IDB_ names of setup/resource_ids.h, which the build looks up.

#include "setup/resource_ids.h"

namespace setup {

inline constexpr int kFirstWindowImageIds[] = {
    IDB_FRAME,
    IDB_CHECK_SYSTEM,
    IDB_CLOSE,
    IDB_CLOSE_HOVER,
    IDB_CLOSE_PRESSED,
    IDB_CLOSE_DISABLED,
    IDB_MINIMIZE,
    IDB_MINIMIZE_HOVER,
    IDB_MINIMIZE_PRESSED,
    IDB_BUTTON_DEFAULT,
    IDB_BUTTON,
    IDB_BUTTON_HOVER,
    IDB_BUTTON_PRESSED,
    IDB_BUTTON_DISABLED,
};

}  // namespace setup

#endif  // SETUP_FIRST_WINDOW_IMAGES_H_
