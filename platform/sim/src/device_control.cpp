#include "device_control.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <utility>
#include <variant>

#include "device.h"
#include "overloaded.h"
#include "system_bars.h"

namespace sim {
namespace {

const reply::Error kBackgroundTouch{
    "the app is in the background; touches reach only a foreground app"};

reply::Error refusal(std::string message) { return reply::Error{std::move(message)}; }

}  // namespace

void ControlDispatch::handle(const std::string& line, ControlServer::Reply rawReply) {
  Reply reply = [rawReply](const reply::Reply& r) {
    rawReply({reply::encode(r) + "\n", nullptr, {}});
  };
  auto parsed = command::parse(line);
  if (auto* error = std::get_if<command::ParseError>(&parsed)) {
    reply(refusal(error->message));
    return;
  }
  execute(std::get<command::Command>(parsed), reply, rawReply);
}

void ControlDispatch::execute(const command::Command& c, const Reply& reply,
                              const ControlServer::Reply& rawReply) {
  Device& d = device_;
  const auto lifecycle = [&](Lifecycle::Request r) {
    if (auto refused = d.request(r)) return reply(refusal(*refused));
    reply(reply::Done{});
  };
  const bool background = d.state() == ios::ApplicationState::Background;
  std::visit(
      Overloaded{
          [&](const command::Status&) { reply(status()); },
          [&](const command::GetAppearance&) { reply(reply::Appearance{d.dark()}); },
          [&](const command::SetAppearance& a) {
            d.setAppearance(a.dark);
            reply(reply::Appearance{d.dark()});
          },
          [&](const command::Rotate& r) {
            if (auto refused = d.rotate(r.to)) return reply(refusal(*refused));
            reply(reply::Rotating{});
          },
          [&](const command::Home&) { lifecycle(Lifecycle::Request::Home); },
          [&](const command::Launch&) { lifecycle(Lifecycle::Request::Launch); },
          [&](const command::Resign&) { lifecycle(Lifecycle::Request::Resign); },
          [&](const command::Activate&) { lifecycle(Lifecycle::Request::Activate); },
          [&](const command::Terminate&) {
            d.request(Lifecycle::Request::Terminate);
            rawReply({reply::encode(reply::Done{}) + "\n", nullptr, [&d] { d.exitProcess(); }});
          },
          [&](const command::Tap& t) {
            if (auto outside = d.screen().outsideScreen(t.x, t.y)) {
              return reply(refusal(*outside));
            }
            if (background) return reply(kBackgroundTouch);
            d.touches().tap(t.x, t.y, std::chrono::milliseconds(t.holdMs),
                            [reply] { reply(reply::Done{}); });
          },
          [&](const command::Drag& g) {
            for (auto [x, y] : {std::pair{g.x1, g.y1}, std::pair{g.x2, g.y2}}) {
              if (auto outside = d.screen().outsideScreen(x, y)) {
                return reply(refusal(*outside));
              }
            }
            if (background) return reply(kBackgroundTouch);
            d.touches().drag(g.x1, g.y1, g.x2, g.y2, [reply] { reply(reply::Done{}); });
          },
          [&](const command::Multitouch& m) {
            if (background) return reply(kBackgroundTouch);
            d.touches().multitouch(m.fingers, d.screen().pointSize(),
                                   [reply](int delivered) { reply(reply::Delivered{delivered}); });
          },
          [&](const command::Screenshot& s) { screenshot(s, rawReply); },
      },
      c);
}

void ControlDispatch::screenshot(const command::Screenshot& request,
                                 const ControlServer::Reply& reply) {
  DisplaySurface* surface = device_.surface();
  if (surface == nullptr || !surface->hasPresented()) {
    reply({reply::encode(refusal("nothing has been presented yet")) + "\n", nullptr, {}});
    return;
  }
  if (request.systemBars) {
    // A copy of its own, with the bars blended in where the system draws them.
    auto shot = std::make_shared<Pixels>(surface->readFront());
    const Screen& geometry = device_.screen();
    // The frame is of the orientation in force, or, just after a turn, of the one before.
    const bool now = isLandscape(geometry.orientation());
    const bool current =
        shot->width == geometry.pixelWidth() && shot->height == geometry.pixelHeight();
    const SystemBarsOverlay bars = drawSystemBars(geometry.type(), current ? now : !now,
                                                  device_.dark(), shot->width, shot->height);
    if (!bars.empty()) blendSystemBars(bars, shot->rgba.data());
    reply({reply::encode(reply::Frame{shot->width, shot->height}) + "\n",
           std::shared_ptr<const FrameBytes>(shot, &shot->rgba),
           {}});
    return;
  }
  // Readers of the same presented frame share one copy of it, which goes with the last of them.
  const std::uint64_t frame = device_.counters().frames;
  std::shared_ptr<const Pixels> shot = lastShot_.lock();
  if (!shot || lastShotFrame_ != frame) {
    shot = std::make_shared<const Pixels>(surface->readFront());
    lastShot_ = shot;
    lastShotFrame_ = frame;
  }
  reply({reply::encode(reply::Frame{shot->width, shot->height}) + "\n",
         std::shared_ptr<const FrameBytes>(shot, &shot->rgba),
         {}});
}

DeviceStatus ControlDispatch::status() const {
  const Device& d = device_;
  const Device::Counters& n = d.counters();
  const Screen& geometry = d.screen();
  const DisplaySurface* surface = d.surface();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& tv) {
    return static_cast<double>(tv.tv_sec) * 1000.0 + static_cast<double>(tv.tv_usec) / 1000.0;
  };
  DeviceStatus s;
  s.device = d.config().type.name;
  s.state = appState(d.state());
  s.dark = d.dark();
  s.orientation = geometry.orientation();
  s.pid = getpid();
  s.transitioning = geometry.transitioning();
  s.frames = n.frames;
  if (n.firstPresentNs) {
    s.firstFrameMs = std::round(static_cast<double>(*n.firstPresentNs - d.startNs()) / 1e3) / 1e3;
  }
  s.lastPresentNs = n.lastPresentNs;
  s.cpuMs = std::round((ms(usage.ru_utime) + ms(usage.ru_stime)) * 1000.0) / 1000.0;
  s.screenUpdates = n.screenUpdates;
  s.touches = n.touchesDelivered;
  s.notificationDelegateSet = d.notificationCenter().delegateSet();
  s.notificationPermissionRequested = d.notificationCenter().permissionRequested();
  s.widthPx = surface ? surface->width() : geometry.pixelWidth();
  s.heightPx = surface ? surface->height() : geometry.pixelHeight();
  s.lastTraitChangeNs = n.lastTraitChangeNs;
  s.lastTransitionEndNs = n.lastTransitionEndNs;
  return s;
}

}  // namespace sim
