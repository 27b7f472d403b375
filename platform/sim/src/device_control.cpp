#include "device_control.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <new>
#include <utility>
#include <variant>

#include "notification_center.h"
#include "overloaded.h"
#include "screen.h"
#include "sim/device_config.h"
#include "touch_synthesizer.h"

namespace sim {
namespace {

reply::Error refusal(std::string message) { return reply::Error{std::move(message)}; }

}  // namespace

void ControlDispatch::handle(const std::string& line, ControlServer::Reply rawReply) {
  auto parsed = command::parse(line);
  if (auto* error = std::get_if<command::ParseError>(&parsed)) {
    rawReply({reply::encode(refusal(error->message)) + "\n", nullptr, {}});
    return;
  }
  handle(std::get<command::Command>(parsed), std::move(rawReply));
}

void ControlDispatch::handle(const command::Command& command, ControlServer::Reply rawReply) {
  Reply reply = [rawReply](const reply::Reply& r) {
    rawReply({reply::encode(r) + "\n", nullptr, {}});
  };
  execute(command, reply, rawReply);
}

void ControlDispatch::replyWhenShown(reply::Reply answer, const Reply& reply, bool turn) {
  awaited_.push_back({reply, std::move(answer), turn, host_.counters().frames + 1});
  answerShown();
}

void ControlDispatch::transitionEnded() {
  for (Awaited& a : awaited_) {
    if (a.turn) a = {a.reply, a.answer, false, host_.counters().frames + 1};
  }
  answerShown();
}

void ControlDispatch::answerShown() {
  const bool background = host_.state() == ios::ApplicationState::Background;
  const std::uint64_t frames = host_.counters().frames;
  std::vector<Awaited> due;
  std::erase_if(awaited_, [&](Awaited& a) {
    if (a.turn || (!background && frames < a.frames)) return false;
    due.push_back(std::move(a));
    return true;
  });
  for (const Awaited& a : due) a.reply(a.answer);
}

void ControlDispatch::execute(const command::Command& c, const Reply& reply,
                              const ControlServer::Reply& rawReply) {
  Host& d = host_;
  const auto lifecycle = [&](AppLifecycle::Request r) {
    if (auto refused = d.request(r)) return reply(refusal(*refused));
    reply(reply::Done{});
  };
  std::visit(
      Overloaded{
          [&](const command::Status&) { reply(status()); },
          [&](const command::GetAppearance&) { reply(reply::Appearance{d.appearance()}); },
          [&](const command::SetAppearance& a) {
            const bool change = a.to != d.appearance();
            d.setAppearance(a.to);
            if (!a.untilShown || !change) return reply(reply::Appearance{d.appearance()});
            replyWhenShown(reply::Appearance{d.appearance()}, reply, false);
          },
          [&](const command::Rotate& r) {
            const bool turn = r.to != d.screen().orientation();
            if (auto refused = d.rotate(r.to)) return reply(refusal(*refused));
            if (!r.untilShown || !turn) return reply(reply::Rotating{});
            replyWhenShown(reply::Rotating{}, reply, true);
          },
          [&](const command::Home&) { lifecycle(AppLifecycle::Request::Home); },
          [&](const command::Launch&) { lifecycle(AppLifecycle::Request::Launch); },
          [&](const command::Resign&) { lifecycle(AppLifecycle::Request::Resign); },
          [&](const command::Activate&) { lifecycle(AppLifecycle::Request::Activate); },
          [&](const command::Foreground& f) { foreground(f, reply); },
          [&](const command::Terminate&) {
            d.request(AppLifecycle::Request::Terminate);
            rawReply({reply::encode(reply::Done{}) + "\n", nullptr, [&d] { d.exitProcess(); }});
          },
          [&](const command::Tap& t) {
            if (auto refused = gestureRefusal({{t.x, t.y}})) return reply(refusal(*refused));
            d.touches().tap(t.x, t.y, std::chrono::milliseconds(t.holdMs),
                            [reply] { reply(reply::Done{}); });
          },
          [&](const command::Drag& g) {
            if (auto refused = gestureRefusal({{g.x1, g.y1}, {g.x2, g.y2}}))
              return reply(refusal(*refused));
            d.touches().drag(g.x1, g.y1, g.x2, g.y2, [reply] { reply(reply::Done{}); });
          },
          [&](const command::Multitouch& m) {
            if (auto refused = gestureRefusal({})) return reply(refusal(*refused));
            d.touches().multitouch(m.fingers, d.screen().pointSize(),
                                   [reply](int delivered) { reply(reply::Delivered{delivered}); });
          },
          [&](const command::Screenshot& s) { screenshot(s, rawReply); },
      },
      c);
}

void ControlDispatch::foreground(const command::Foreground& request, const Reply& reply) {
  Host& d = host_;
  std::optional<std::string> refused;
  if (d.state() == ios::ApplicationState::Background) {
    refused = d.request(AppLifecycle::Request::Launch);
  } else if (d.state() == ios::ApplicationState::Inactive) {
    refused = d.request(AppLifecycle::Request::Activate);
  }
  if (refused) return reply(refusal(*refused));
  const PresentedFrame& last = d.presentedFrame();
  const bool turning = d.screen().transitioning();
  const bool shown = last.number > 0 && !turning && last.appearance == d.appearance() &&
                     last.orientation == d.screen().orientation();
  if (!request.untilShown || shown) return reply(reply::Done{});
  replyWhenShown(reply::Done{}, reply, turning);
}

std::optional<std::string> ControlDispatch::gestureRefusal(
    std::initializer_list<std::pair<double, double>> points) const {
  for (auto [x, y] : points) {
    if (auto outside = host_.screen().outsideScreen(x, y)) return outside;
  }
  return host_.touchRefusal();
}

void ControlDispatch::screenshot(const command::Screenshot& request,
                                 const ControlServer::Reply& reply) {
  DisplaySurface* surface = host_.surface();
  if (surface == nullptr || !surface->hasPresented()) {
    reply({reply::encode(refusal("nothing has been presented yet")) + "\n", nullptr, {}});
    return;
  }
  std::shared_ptr<const ScreenFrame> shot;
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

std::shared_ptr<const ScreenFrame> ControlDispatch::plainShot() {
  const std::uint64_t frame = host_.presentedFrame().number;
  std::shared_ptr<const ScreenFrame> shot = plain_.pixels.lock();
  if (!shot || plain_.frame != frame) {
    shot = std::make_shared<const ScreenFrame>(host_.surface()->readFront());
    plain_ = {shot, frame};
  }
  return shot;
}

std::shared_ptr<const ScreenFrame> ControlDispatch::shotWithBars() {
  const PresentedFrame& presented = host_.presentedFrame();
  if (std::shared_ptr<const ScreenFrame> shot = withBars_.pixels.lock();
      shot && withBars_.frame == presented.number) {
    return shot;
  }
  auto shot = std::make_shared<ScreenFrame>(host_.surface()->readFront());
  // The bars the screen showed over this frame: it is of the orientation it was presented in
  // (also once the screen has turned since, at home or before the app's next present), in the
  // appearance then in force.
  const bool landscape = isLandscape(presented.orientation);
  if (!barsDrawn_ || barsLandscape_ != landscape || barsAppearance_ != presented.appearance ||
      (!bars_.empty() && (bars_.width != shot->width || bars_.height != shot->height))) {
    bars_ = drawSystemBars(host_.screen().type(), landscape,
                           presented.appearance == Appearance::Dark, shot->width,
                           shot->height);
    barsDrawn_ = true;
    barsLandscape_ = landscape;
    barsAppearance_ = presented.appearance;
  }
  if (!bars_.empty()) blendSystemBars(bars_, shot->rgba.data());
  withBars_ = {shot, presented.number};
  return shot;
}

DeviceStatus ControlDispatch::status() const {
  const Host& d = host_;
  const DeviceCounters& n = d.counters();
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
  s.appearance = d.appearance();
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
