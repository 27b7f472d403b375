#include "device_control.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>
#include <variant>

#include "device.h"

namespace sim {
namespace {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

constexpr char kBackgroundTouch[] =
    "error the app is in the background; touches reach only a foreground app";

}  // namespace

void ControlDispatch::handle(const std::string& line, ControlServer::Reply rawReply) {
  Reply reply = [rawReply](std::string text) { rawReply({std::move(text) + "\n", nullptr, {}}); };
  auto parsed = command::parse(line);
  if (auto* error = std::get_if<command::ParseError>(&parsed)) {
    reply("error " + error->message);
    return;
  }
  execute(std::get<command::Command>(parsed), reply, rawReply);
}

void ControlDispatch::execute(const command::Command& c, const Reply& reply,
                              const ControlServer::Reply& rawReply) {
  Device& d = device_;
  const auto lifecycle = [&](Lifecycle::Request r) {
    if (auto refused = d.request(r)) return reply("error " + *refused);
    reply("ok");
  };
  const bool background = d.state() == ios::ApplicationState::Background;
  std::visit(Overloaded{
                 [&](const command::Status&) { reply("ok " + statusJson()); },
                 [&](const command::GetAppearance&) { reply("ok " + appearanceJson()); },
                 [&](const command::SetAppearance& a) {
                   d.setAppearance(a.dark);
                   reply("ok " + appearanceJson());
                 },
                 [&](const command::Rotate& r) {
                   if (auto refused = d.rotate(r.to)) return reply("error " + *refused);
                   reply("ok {}");
                 },
                 [&](const command::Home&) { lifecycle(Lifecycle::Request::Home); },
                 [&](const command::Launch&) { lifecycle(Lifecycle::Request::Launch); },
                 [&](const command::Resign&) { lifecycle(Lifecycle::Request::Resign); },
                 [&](const command::Activate&) { lifecycle(Lifecycle::Request::Activate); },
                 [&](const command::Terminate&) {
                   d.request(Lifecycle::Request::Terminate);
                   rawReply({"ok\n", nullptr, [&d] { d.exitProcess(); }});
                 },
                 [&](const command::Tap& t) {
                   if (auto outside = d.geometry().outsideScreen(t.x, t.y)) {
                     return reply("error " + *outside);
                   }
                   if (background) return reply(kBackgroundTouch);
                   d.touches().tap(t.x, t.y, std::chrono::milliseconds(t.holdMs),
                                   [reply] { reply("ok"); });
                 },
                 [&](const command::Drag& g) {
                   for (auto [x, y] : {std::pair{g.x1, g.y1}, std::pair{g.x2, g.y2}}) {
                     if (auto outside = d.geometry().outsideScreen(x, y)) {
                       return reply("error " + *outside);
                     }
                   }
                   if (background) return reply(kBackgroundTouch);
                   d.touches().drag(g.x1, g.y1, g.x2, g.y2, [reply] { reply("ok"); });
                 },
                 [&](const command::Multitouch& m) {
                   if (background) return reply(kBackgroundTouch);
                   d.touches().multitouch(
                       m.fingers, d.geometry().pointSize(), [reply](int delivered) {
                         reply("ok {\"delivered\":" + std::to_string(delivered) + "}");
                       });
                 },
                 [&](const command::Screenshot&) { screenshot(rawReply); },
             },
             c);
}

std::string ControlDispatch::appearanceJson() const {
  return std::string("{\"appearance\":\"") + (device_.dark() ? "dark" : "light") + "\"}";
}

void ControlDispatch::screenshot(const ControlServer::Reply& reply) {
  DisplaySurface* surface = device_.surface();
  if (surface == nullptr || !surface->hasPresented()) {
    reply({"error nothing has been presented yet\n", nullptr, {}});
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
  reply({"ok {\"width\":" + std::to_string(shot->width) +
             ",\"height\":" + std::to_string(shot->height) + "}\n",
         std::shared_ptr<const std::vector<std::uint8_t>>(shot, &shot->rgba),
         {}});
}

std::string ControlDispatch::statusJson() const {
  const Device& d = device_;
  const Device::Counters& n = d.counters();
  const ScreenGeometry& geometry = d.geometry();
  const DisplaySurface* surface = d.surface();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& tv) {
    return static_cast<double>(tv.tv_sec) * 1000.0 + static_cast<double>(tv.tv_usec) / 1000.0;
  };
  nlohmann::json j = {
      {"device", d.config().type.name},
      {"pid", getpid()},
      {"state", stateName(d.state())},
      {"appearance", d.dark() ? "dark" : "light"},
      {"orientation", orientationName(geometry.orientation())},
      {"transitioning", geometry.transitioning()},
      {"frames", n.frames},
      {"first_frame_ms", nullptr},
      {"last_present_ns", nullptr},
      {"cpu_ms", std::round((ms(usage.ru_utime) + ms(usage.ru_stime)) * 1000.0) / 1000.0},
      {"screen_updates", n.screenUpdates},
      {"touches", n.touchesDelivered},
      {"notification_delegate_set", d.notificationDelegateSet()},
      {"notification_permission_requested", d.permissionRequested()},
      {"width_px", surface ? surface->width() : geometry.pixelWidth()},
      {"height_px", surface ? surface->height() : geometry.pixelHeight()},
  };
  if (n.firstPresentNs) {
    j["first_frame_ms"] =
        std::round(static_cast<double>(*n.firstPresentNs - d.startNs()) / 1e3) / 1e3;
  }
  if (n.lastPresentNs) j["last_present_ns"] = *n.lastPresentNs;
  j["last_trait_change_ns"] = n.lastTraitChangeNs ? nlohmann::json(*n.lastTraitChangeNs) : nullptr;
  j["last_transition_end_ns"] =
      n.lastTransitionEndNs ? nlohmann::json(*n.lastTransitionEndNs) : nullptr;
  return j.dump();
}

}  // namespace sim
