#include "device_control.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <new>
#include <utility>
#include <variant>

#include "device.h"
#include "overloaded.h"

namespace sim {
namespace {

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
  const std::optional<std::string> untouchable = d.touchRefusal();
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
            if (untouchable) return reply(refusal(*untouchable));
            d.touches().tap(t.x, t.y, std::chrono::milliseconds(t.holdMs),
                            [reply] { reply(reply::Done{}); });
          },
          [&](const command::Drag& g) {
            for (auto [x, y] : {std::pair{g.x1, g.y1}, std::pair{g.x2, g.y2}}) {
              if (auto outside = d.screen().outsideScreen(x, y)) {
                return reply(refusal(*outside));
              }
            }
            if (untouchable) return reply(refusal(*untouchable));
            d.touches().drag(g.x1, g.y1, g.x2, g.y2, [reply] { reply(reply::Done{}); });
          },
          [&](const command::Multitouch& m) {
            if (untouchable) return reply(refusal(*untouchable));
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
  std::shared_ptr<const Pixels> shot;
  try {
    shot = request.systemBars ? shotWithBars() : plainShot();
  } catch (const std::bad_alloc&) {
    reply({reply::encode(refusal("not enough memory for a copy of the frame; try again once "
                                 "the screenshots being sent are over")) +
               "\n",
           nullptr,
           {}});
    return;
  }
  reply({reply::encode(reply::Frame{shot->width, shot->height}) + "\n",
         std::shared_ptr<const FrameBytes>(shot, &shot->rgba),
         {}});
}

std::shared_ptr<const Pixels> ControlDispatch::plainShot() {
  const std::uint64_t frame = device_.presentedFrame().number;
  std::shared_ptr<const Pixels> shot = plain_.pixels.lock();
  if (!shot || plain_.frame != frame) {
    shot = std::make_shared<const Pixels>(device_.surface()->readFront());
    plain_ = {shot, frame};
  }
  return shot;
}

std::shared_ptr<const Pixels> ControlDispatch::shotWithBars() {
  const Device::PresentedFrame& presented = device_.presentedFrame();
  if (std::shared_ptr<const Pixels> shot = withBars_.pixels.lock();
      shot && withBars_.frame == presented.number) {
    return shot;
  }
  auto shot = std::make_shared<Pixels>(device_.surface()->readFront());
  // The bars the screen showed over this frame: it is of the orientation it was presented in
  // (also once the screen has turned since, at home or before the app's next present), in the
  // appearance then in force.
  const bool landscape = isLandscape(presented.orientation);
  if (!barsDrawn_ || barsLandscape_ != landscape || barsDark_ != presented.dark ||
      (!bars_.empty() && (bars_.width != shot->width || bars_.height != shot->height))) {
    bars_ = drawSystemBars(device_.screen().type(), landscape, presented.dark, shot->width,
                           shot->height);
    barsDrawn_ = true;
    barsLandscape_ = landscape;
    barsDark_ = presented.dark;
  }
  if (!bars_.empty()) blendSystemBars(bars_, shot->rgba.data());
  withBars_ = {shot, presented.number};
  return shot;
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
