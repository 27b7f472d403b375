/*
 * Starts a private Xvfb, runs command-line tools against it, and uses Xlib directly to find the
 * device's window and ask it to close. The constructor forks Xvfb with -displayfd and reads the
 * display number it writes to a pipe, byte by byte, until a newline or a 20 s deadline. The
 * destructor and kill() signal the child and reap it through reap(), which falls back to SIGKILL.
 * onPath resolves program names for both the server and runTool. findDeviceWindow and
 * sendDeleteWindow each open their own connection and close it before returning.
 */
#include "x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace window_test {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Returns the first executable match along PATH, or along /usr/bin:/bin when PATH is unset, and
// empty when there is none. An empty PATH entry means the current directory, so "a::b" searches
// "a", "." and "b".
std::string onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Waits for `pid` up to `timeout`; SIGKILL after that. Returns the wait status.
int reap(int pid, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  int status = 0;
  // WNOHANG gives 0 while the child still runs, so this polls every 2 ms. If waitpid fails, for
  // instance for a pid that is not a child, the loop ends at once and the status stays 0.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      // A child that had to be killed yields -1 rather than its status.
      return -1;
    }
    std::this_thread::sleep_for(2ms);
  }
  return status;
}

}  // namespace

bool XServer::available() { return !onPath("Xvfb").empty(); }

XServer::XServer(int width, int height) {
  int ready[2];
  // O_CLOEXEC closes the pipe ends in the child at exec; the dup2 copy on fd 3 does not inherit
  // the flag, so fd 3 is all Xvfb keeps of this pipe.
  if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  const std::string binary = onPath("Xvfb");
  const std::string fd = "3";
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::vector<std::string> args = {binary, "-displayfd", fd,    "-screen", "0",
                                   screen, "-nolisten",  "tcp", "-noreset"};
  std::vector<char*> argv;
  // argv points into the strings of `args`, which must stay alive until execv; both live to the
  // end of the constructor.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Its chatter is of no interest but kept in the log; the display number comes through the pipe
  // on fd 3. Its stdin is a pipe without a writer.
  int in[2];
  if (pipe2(in, O_CLOEXEC) != 0) {
    close(ready[0]);
    close(ready[1]);
    throw std::runtime_error("pipe2 failed");
  }
  // With the write end closed at once, Xvfb reads end-of-file on its stdin.
  close(in[1]);
  const std::string logPath = scratch_ / "xvfb.log";
  const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (log < 0) {
    for (const int fd : {ready[0], ready[1], in[0]}) close(fd);
    throw std::runtime_error("cannot make " + logPath);
  }
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(log, 1);
    dup2(log, 2);
    dup2(ready[1], 3);
    execv(argv[0], argv.data());
    // 127 is the exit when exec fails; the parent then reads end-of-file and throws.
    _exit(127);
  }
  close(in[0]);
  close(log);
  // The parent must drop its own write end, or read would never see end-of-file when the server
  // exits and the wait would run to the deadline.
  close(ready[1]);
  std::string number;
  const auto deadline = Clock::now() + 20s;
  // Xvfb writes the number and a newline, e.g. "5\n", which becomes ":5".
  while (number.empty() || number.back() != '\n') {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd p{ready[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char c;
    if (read(ready[0], &c, 1) != 1) break;  // the server ended
    number += c;
  }
  close(ready[0]);
  if (number.empty() || number.back() != '\n') {
    // The destructor does not run when the constructor throws, so the child is killed and reaped
    // here.
    kill();
    throw std::runtime_error("Xvfb did not come up");
  }
  number.pop_back();
  display_ = ":" + number;
}

XServer::~XServer() {
  // pid_ is -1 after kill() or a failed fork, and there is nothing to stop.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // SIGTERM with 5 s of grace; reap sends SIGKILL after that.
  reap(pid_, 5s);
}

void XServer::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  reap(pid_, 5s);
  pid_ = -1;
}

test_support::Result runTool(const std::vector<std::string>& args, const std::string& display,
                             const std::vector<std::string>& extra) {
  // A name containing a slash is used as it is; any other is looked up on PATH. An empty `args`
  // makes at() throw std::out_of_range.
  const std::string binary = args.at(0).find('/') != std::string::npos ? args[0] : onPath(args[0]);
  if (binary.empty()) {
    test_support::Result run;
    run.err = args[0] + " is not installed";
    return run;
  }
  std::vector<std::string> argv = args;
  argv[0] = binary;
  std::vector<std::string> env = {"DISPLAY=" + display};
  env.insert(env.end(), extra.begin(), extra.end());
  return test_support::runProgram(argv, env, 60s);
}

std::optional<WindowInfo> findDeviceWindow(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (d == nullptr) return std::nullopt;
  std::optional<WindowInfo> found;
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned count = 0;
  // XQueryTree sets root to the tree's root and lists its direct children, the top-level windows;
  // the loop stops at the first match.
  if (XQueryTree(d, root, &root, &parent, &children, &count) != 0) {
    for (unsigned i = 0; i < count && !found; ++i) {
      XClassHint hint{};
      if (XGetClassHint(d, children[i], &hint) == 0) continue;
      const bool ours = hint.res_class != nullptr && std::string(hint.res_class) == "iossim";
      XFree(hint.res_name);
      XFree(hint.res_class);
      XWindowAttributes attributes{};
      // Windows that are not viewable, or not of class "iossim", are skipped.
      if (!ours || XGetWindowAttributes(d, children[i], &attributes) == 0 ||
          attributes.map_state != IsViewable)
        continue;
      WindowInfo info;
      info.id = children[i];
      info.width = attributes.width;
      info.height = attributes.height;
      Window child = 0;
      // Translates the window's own origin into root coordinates.
      XTranslateCoordinates(d, children[i], root, 0, 0, &info.x, &info.y, &child);
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* name = nullptr;
      // Asks for up to 1024 32-bit units of _NET_WM_NAME as UTF8_STRING; `items` then counts
      // bytes, which is the title's length. Without the property the title stays empty.
      if (XGetWindowProperty(d, children[i], XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                             XInternAtom(d, "UTF8_STRING", False), &type, &format, &items, &after,
                             &name) == Success &&
          name != nullptr) {
        info.title.assign(reinterpret_cast<const char*>(name), items);
        XFree(name);
      }
      found = info;
    }
    if (children != nullptr) XFree(children);
  }
  XCloseDisplay(d);
  return found;
}

void sendDeleteWindow(const std::string& display, unsigned long window) {
  Display* d = XOpenDisplay(display.c_str());
  if (d == nullptr) throw std::runtime_error("cannot open " + display);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With no event mask, the X server delivers the event to the client that created the window.
  XSendEvent(d, window, False, NoEventMask, &event);
  // Waits until the server has processed the send before the connection closes.
  XSync(d, False);
  XCloseDisplay(d);
}

}  // namespace window_test
