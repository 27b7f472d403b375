// sprig: a small GUI toolkit. This is everything an app sees of it.
//
// The toolkit owns every object it hands out for the life of the process; handles stay valid
// and are never freed by the caller.
#pragma once

#include <string_view>

namespace sprig {

class App;
class Window;
class Widget;
class Label;

// Creates the application and registers it as the process's current application. It reads the
// toolkit's optional settings file and installs the theme. An empty `uniqueId` keeps no
// preferences and sets up no document storage.
App& newApp(std::string_view uniqueId);

// A new top-level window of `app`, holding a placeholder until setContent replaces it.
Window& newWindow(App& app, std::string_view title);

// A one-line text label with the toolkit's defaults: leading alignment, no wrapping, regular style.
Label& newLabel(std::string_view text);

// `content` becomes the window's whole content and is given its entire content area.
void setContent(Window& window, Widget& content);
// The same for a label: the widget types are opaque here, so a label does not convert to its
// Widget base in an app's code.
void setContent(Window& window, Label& content);

// Shows the window and runs the application's event loop for the life of the process.
[[noreturn]] void showAndRun(Window& window);

}  // namespace sprig
