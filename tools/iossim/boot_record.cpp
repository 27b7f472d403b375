#include "boot_record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "errors.h"

namespace iossim {

std::optional<BootRecord> readBootRecord(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    if (errno == ENOENT) return std::nullopt;
    throw Failure("cannot read " + path + ": " + std::strerror(errno));
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    auto j = nlohmann::json::parse(text.str());
    BootRecord r;
    r.device = sim::parseDeviceType(j.at("device").dump());
    r.appearance = j.at("appearance").get<std::string>();
    r.orientation = j.at("orientation").get<std::string>();
    r.window = j.value("window", false);
    if (j.contains("zoom") && !j.at("zoom").is_null()) r.zoom = j.at("zoom").get<double>();
    r.app = j.at("app").get<std::string>();
    r.container = j.at("container").get<std::string>();
    r.stdoutPath = j.at("stdout").get<std::string>();
    r.stderrPath = j.at("stderr").get<std::string>();
    r.pid = j.at("pid").get<int>();
    r.startTicks = j.at("start_ticks").get<unsigned long long>();
    return r;
  } catch (const std::exception& e) {
    throw Failure("the boot record " + path + " is damaged (" + e.what() +
                  "); `iossim shutdown` clears it");
  }
}

void writeBootRecord(const StateFolder& folder, const BootRecord& r) {
  nlohmann::json j = {
      {"device", nlohmann::json::parse(sim::toJson(r.device))},
      {"appearance", r.appearance},
      {"orientation", r.orientation},
      {"window", r.window},
      {"zoom", r.zoom ? nlohmann::json(*r.zoom) : nlohmann::json()},
      {"app", r.app},
      {"container", r.container},
      {"stdout", r.stdoutPath},
      {"stderr", r.stderrPath},
      {"pid", r.pid},
      {"start_ticks", r.startTicks},
  };
  replaceFile(folder.recordPath(), j.dump(2) + "\n");
  folder.recordMade(StateFolder::kRecord);
}

}  // namespace iossim
