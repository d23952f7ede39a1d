// Finds a top-level X window by its title and closes it as a window manager's
// close button does (WM_DELETE_WINDOW), so a program under test ends through
// its own closing steps. The same for a program of the Debian build and one
// under Wine, whose windows are X windows too.
//   xwindow wait TITLE SECONDS   prints the window's id once such a window is shown; 1 if none by then
//   xwindow close TITLE          asks every such window to close; 1 if there is none
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string title(Display* display, Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success && data && type == utf8) {
        text.assign(reinterpret_cast<char*>(data), count);
    } else {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            text = name;
            XFree(name);
        }
    }
    if (data)
        XFree(data);
    return text;
}

// Shown top-level windows of that title (without a window manager they are
// the root's children; with one, the client inside a frame is found too).
void collect(Display* display, Window window, const std::string& wanted, int depth, std::vector<Window>& found)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        if (title(display, children[i]) == wanted)
            found.push_back(children[i]);
        else if (depth < 2)
            collect(display, children[i], wanted, depth + 1, found);
    }
    if (children)
        XFree(children);
}

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0; // a window may vanish while it is looked at
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || (std::strcmp(argv[1], "wait") && std::strcmp(argv[1], "close"))) {
        std::fprintf(stderr, "usage: xwindow wait TITLE SECONDS | xwindow close TITLE\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xwindow: no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const std::string wanted = argv[2];
    std::vector<Window> found;
    if (!std::strcmp(argv[1], "wait")) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(argc > 3 ? std::atoi(argv[3]) : 30);
        for (;;) {
            found.clear();
            collect(display, DefaultRootWindow(display), wanted, 0, found);
            if (!found.empty() || std::chrono::steady_clock::now() > deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        XCloseDisplay(display);
        if (found.empty()) {
            std::fprintf(stderr, "xwindow: no window \"%s\" shown\n", wanted.c_str());
            return 1;
        }
        std::printf("0x%lx\n", static_cast<unsigned long>(found.front()));
        return 0;
    }
    collect(display, DefaultRootWindow(display), wanted, 0, found);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    for (Window window : found) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
    }
    XCloseDisplay(display);
    if (found.empty())
        std::fprintf(stderr, "xwindow: no window \"%s\" to close\n", wanted.c_str());
    return found.empty() ? 1 : 0;
}
