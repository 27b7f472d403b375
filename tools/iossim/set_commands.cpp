// The commands of the device set: list, create, delete, erase, rename, clone. Their output is
// simctl's, as its clients parse it.
//
// `list` answers for the one runtime and the built-in device types; a damaged device is listed
// as simctl lists an unavailable one (text "(unavailable, REASON)", JSON "isAvailable": false),
// which clients skip. A search term keeps what holds it in its name, identifier, UDID or state,
// ignoring case (`list devices booted`); `available` keeps the available devices.
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "commands.h"
#include "device_set.h"
#include "errors.h"
#include "simctl_names.h"

namespace iossim {

namespace {

using Json = nlohmann::ordered_json;

void expectCount(const std::string& command, const std::vector<std::string>& args,
                 std::size_t min, std::size_t max) {
  if (args.size() > max)
    throw UsageError(command, "unexpected argument \"" + args[max] + "\"");
  if (args.size() < min) throw UsageError(command, "missing arguments");
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// What `list`'s search word keeps.
struct Filter {
  std::string term;  // lowercase; empty: everything
  bool availableOnly = false;

  bool keeps(std::initializer_list<std::string> fields) const {
    if (term.empty()) return true;
    for (const std::string& f : fields)
      if (lower(f).find(term) != std::string::npos) return true;
    return false;
  }
};

// The bytes a device's folder `name` holds; 0 when it cannot be read (list still answers).
std::uint64_t sizeOf(const DeviceEntry& device, const char* name) {
  try {
    auto folder = device.folder().findFolder(name);
    return folder ? folder->treeSize() : 0;
  } catch (const Failure&) {
    return 0;
  }
}

Json deviceTypeJson(const sim::DeviceType& type) {
  return {
      {"name", type.name},
      {"identifier", simctl::deviceTypeIdentifier(type)},
      {"productFamily", simctl::productFamily(type)},
      {"modelIdentifier", simctl::modelIdentifier(type)},
      {"bundlePath", ""},
      // simctl's packed versions: major << 16 | minor << 8 | patch.
      {"minRuntimeVersion", 17 << 16},
      {"minRuntimeVersionString", "17.0.0"},
      {"maxRuntimeVersion", 4294967295u},
      {"maxRuntimeVersionString", "65535.255.255"},
  };
}

std::vector<sim::DeviceType> typesKept(const Filter& filter) {
  std::vector<sim::DeviceType> kept;
  for (const sim::DeviceType& type : sim::builtinDeviceTypes())
    if (filter.keeps({type.name, simctl::deviceTypeIdentifier(type)})) kept.push_back(type);
  return kept;
}

bool runtimeKept(const Filter& filter) {
  return filter.keeps({simctl::kRuntimeName, simctl::kRuntimeIdentifier});
}

std::vector<DeviceEntry> devicesKept(const DeviceSet& set, const Filter& filter) {
  std::vector<DeviceEntry> kept;
  for (DeviceEntry& d : set.devices()) {
    if (d.damaged() ? filter.availableOnly || !filter.keeps({d.udid()})
                    : !filter.keeps({d.record().name, d.udid(), std::string(sim::wordOf(d.record().state))}))
      continue;
    kept.push_back(std::move(d));
  }
  return kept;
}

Json devicesJson(const DeviceSet& set, const Filter& filter) {
  Json list = Json::array();
  for (const DeviceEntry& d : devicesKept(set, filter)) {
    Json entry;
    entry["udid"] = d.udid();
    entry["name"] = d.damaged() ? d.udid() : d.record().name;
    entry["state"] = sim::wordOf(d.damaged() ? DeviceState::Shutdown : d.record().state);
    entry["isAvailable"] = !d.damaged();
    if (d.damaged()) entry["availabilityError"] = d.damage();
    entry["deviceTypeIdentifier"] = d.damaged() ? "" : d.record().type;
    entry["dataPath"] = d.dataPath();
    entry["dataPathSize"] = sizeOf(d, DeviceEntry::kData);
    entry["logPath"] = d.logsPath();
    entry["logPathSize"] = sizeOf(d, DeviceEntry::kLogs);
    if (!d.damaged() && d.record().lastBootedAt) entry["lastBootedAt"] = *d.record().lastBootedAt;
    list.push_back(std::move(entry));
  }
  Json byRuntime = Json::object();
  byRuntime[simctl::kRuntimeIdentifier] = std::move(list);
  return byRuntime;
}

Json runtimesJson(const Filter& filter) {
  Json list = Json::array();
  if (!runtimeKept(filter)) return list;
  Json types = Json::array();
  for (const sim::DeviceType& type : sim::builtinDeviceTypes()) types.push_back(deviceTypeJson(type));
  list.push_back({
      {"identifier", simctl::kRuntimeIdentifier},
      {"name", simctl::kRuntimeName},
      {"version", simctl::kRuntimeVersion},
      {"buildversion", simctl::kRuntimeBuild},
      {"platform", simctl::kRuntimePlatform},
      {"isAvailable", true},
      {"isInternal", false},
      {"bundlePath", ""},
      {"runtimeRoot", ""},
      {"supportedDeviceTypes", std::move(types)},
  });
  return list;
}

void printDeviceTypes(const Filter& filter) {
  std::printf("== Device Types ==\n");
  for (const sim::DeviceType& type : typesKept(filter))
    std::printf("%s (%s)\n", type.name.c_str(), simctl::deviceTypeIdentifier(type).c_str());
}

void printRuntimes(const Filter& filter) {
  std::printf("== Runtimes ==\n");
  if (runtimeKept(filter))
    std::printf("%s (%s - %s) - %s\n", simctl::kRuntimeName, simctl::kRuntimeVersion,
                simctl::kRuntimeBuild, simctl::kRuntimeIdentifier);
}

void printDevices(const DeviceSet& set, const Filter& filter) {
  std::printf("== Devices ==\n-- %s --\n", simctl::kRuntimeName);
  for (const DeviceEntry& d : devicesKept(set, filter)) {
    if (d.damaged()) {
      std::printf("    %s (%s) (Shutdown) (unavailable, its record is damaged)\n",
                  d.udid().c_str(), d.udid().c_str());
    } else {
      std::printf("    %s (%s) (%s)\n", d.record().name.c_str(), d.udid().c_str(),
                  std::string(sim::wordOf(d.record().state)).c_str());
    }
  }
}

// Runs `act` on each device `words` names (`all`, or for delete `unavailable`, or devices),
// going on past a failing one; its error is printed and the status is 1. One device named
// alone fails as any command does.
int onEach(const DeviceSet& set, const std::vector<std::string>& words, bool takesUnavailable,
           const std::function<void(DeviceEntry&)>& act) {
  const std::string& first = words.front();
  if (words.size() == 1 && first != "all" && !(takesUnavailable && first == "unavailable")) {
    DeviceEntry d = set.find(first);
    act(d);
    return 0;
  }
  std::vector<DeviceEntry> targets;
  int status = 0;
  auto report = [&](const std::exception& e) {
    std::fprintf(stderr, "iossim: %s\n", e.what());
    status = 1;
  };
  for (const std::string& word : words) {
    if (word == "all" || (takesUnavailable && word == "unavailable")) {
      for (DeviceEntry& d : set.devices())
        if (word == "all" || d.damaged()) targets.push_back(std::move(d));
      continue;
    }
    try {
      targets.push_back(set.find(word));
    } catch (const Failure& e) {
      report(e);
    }
  }
  for (DeviceEntry& d : targets) {
    try {
      act(d);
    } catch (const Failure& e) {
      report(e);
    }
  }
  return status;
}

}  // namespace

namespace commands {

int list(const std::vector<std::string>& words) {
  bool json = false;
  std::vector<std::string> args;
  for (const std::string& w : words) {
    if (w == "-j" || w == "--json") {
      json = true;
    } else if (w == "-v") {
      // simctl's verbose listing adds nothing here.
    } else if (!w.empty() && w[0] == '-') {
      throw UsageError("list", "unknown option \"" + w + "\"");
    } else {
      args.push_back(w);
    }
  }
  std::string kind;
  if (!args.empty() && (args[0] == "devices" || args[0] == "devicetypes" ||
                        args[0] == "runtimes" || args[0] == "pairs")) {
    kind = args[0];
    args.erase(args.begin());
  }
  expectCount("list", args, 0, 1);
  Filter filter;
  if (!args.empty()) {
    if (args[0] == "available") {
      filter.availableOnly = true;
    } else {
      filter.term = lower(args[0]);
    }
  }
  const bool all = kind.empty();
  std::optional<DeviceSet> set;
  if (all || kind == "devices") set = DeviceSet::open();
  if (json) {
    Json out = Json::object();
    if (all || kind == "devicetypes") {
      Json types = Json::array();
      for (const sim::DeviceType& type : typesKept(filter)) types.push_back(deviceTypeJson(type));
      out["devicetypes"] = std::move(types);
    }
    if (all || kind == "runtimes") out["runtimes"] = runtimesJson(filter);
    if (all || kind == "devices") out["devices"] = devicesJson(*set, filter);
    if (all || kind == "pairs") out["pairs"] = Json::object();
    std::printf("%s\n", out.dump(2).c_str());
    return 0;
  }
  if (all || kind == "devicetypes") printDeviceTypes(filter);
  if (all || kind == "runtimes") printRuntimes(filter);
  if (all || kind == "devices") printDevices(*set, filter);
  if (all || kind == "pairs") std::printf("== Device Pairs ==\n");
  return 0;
}

int create(const std::vector<std::string>& args) {
  expectCount("create", args, 2, 3);
  if (args.size() == 3 && !simctl::isRuntime(args[2]))
    throw Failure("Invalid runtime: " + args[2]);
  const sim::DeviceType type = simctl::resolveDeviceType(args[1]);
  DeviceSet set = DeviceSet::open();
  std::printf("%s\n", set.create(args[0], type).udid().c_str());
  return 0;
}

int remove(const std::vector<std::string>& args) {
  expectCount("delete", args, 1, static_cast<std::size_t>(-1));
  DeviceSet set = DeviceSet::open();
  return onEach(set, args, true, [&](DeviceEntry& d) { set.remove(d); });
}

int erase(const std::vector<std::string>& args) {
  expectCount("erase", args, 1, static_cast<std::size_t>(-1));
  DeviceSet set = DeviceSet::open();
  return onEach(set, args, false, [&](DeviceEntry& d) { set.erase(d); });
}

int rename(const std::vector<std::string>& args) {
  expectCount("rename", args, 2, 2);
  DeviceSet set = DeviceSet::open();
  DeviceEntry d = set.find(args[0]);
  set.rename(d, args[1]);
  return 0;
}

int clone(const std::vector<std::string>& args) {
  expectCount("clone", args, 2, 2);
  DeviceSet set = DeviceSet::open();
  DeviceEntry source = set.find(args[0]);
  std::printf("%s\n", set.clone(source, args[1]).udid().c_str());
  return 0;
}

}  // namespace commands

}  // namespace iossim
