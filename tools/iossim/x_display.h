// Whether a device can be shown in a window here: an X display named by DISPLAY that answers.
#pragma once

namespace iossim {

// Throws Failure saying why not.
void checkDisplay();

}  // namespace iossim
