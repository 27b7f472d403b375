#include "app_bundle.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace iossim {

namespace {

constexpr const char* kInfoPlist = "Info.plist";

struct PlistFree {
  void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistFree>;

// The string value of `key`; nothing when the key is absent. Throws when it is there but not a
// string, or holds a NUL (no name of ours may).
std::optional<std::string> stringValue(plist_t dict, const char* key, const std::string& file) {
  plist_t node = plist_dict_get_item(dict, key);
  if (!node) return std::nullopt;
  if (plist_get_node_type(node) != PLIST_STRING)
    throw Failure(file + ": " + key + " is not a string");
  uint64_t length = 0;
  const char* text = plist_get_string_ptr(node, &length);
  std::string value(text ? text : "", text ? length : 0);
  if (value.find('\0') != std::string::npos) throw Failure(file + ": " + key + " holds a NUL");
  return value;
}

std::string requiredString(plist_t dict, const char* key, const std::string& file) {
  std::optional<std::string> value = stringValue(dict, key, file);
  if (!value) throw Failure(file + " has no " + key);
  if (value->empty()) throw Failure(file + ": " + key + " is empty");
  return *value;
}

// libplist (2.2) gives each reference of a binary plist an object of its own and looks for
// cycles by walking up from every object: a few hundred bytes whose arrays share their items
// would become gigabytes of copies (as would one long string referred to from a long array), and
// deep nesting costs quadratic time and the stack. So a binary plist is walked here first, each
// object once, and refused when it would expand to more than kMaxValues values or kMaxBytes of
// strings and data, or nest deeper than kMaxDepth (an Info.plist has some hundreds of values, a
// few KiB, a few levels deep), when it refers to itself, or when its tables or lengths point
// outside the file.
class BinaryPlistShape {
 public:
  static constexpr uint64_t kMaxValues = 1 << 16;
  static constexpr uint64_t kMaxBytes = 16 << 20;
  static constexpr int kMaxDepth = 64;

  // Throws Failure naming `file` when the plist in `bytes` is not one libplist may be given.
  static void check(const std::string& bytes, const std::string& file) {
    BinaryPlistShape shape(bytes, file);
    shape.expand(shape.top_, 0);
  }

 private:
  BinaryPlistShape(const std::string& bytes, const std::string& file) : b_(bytes), file_(file) {
    constexpr size_t kHeader = 8, kTrailer = 32;
    if (b_.size() < kHeader + kTrailer) malformed();
    const size_t t = b_.size() - kTrailer;
    offsetSize_ = byte(t + 6);
    refSize_ = byte(t + 7);
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) malformed();
    count_ = number(t + 8, 8);
    top_ = number(t + 16, 8);
    table_ = number(t + 24, 8);
    if (count_ == 0 || top_ >= count_ || table_ < kHeader || table_ > t ||
        count_ > (t - table_) / offsetSize_)
      malformed();
    state_.assign(count_, 0);
    expanded_.assign(count_, Expanded{});
  }

  [[noreturn]] void malformed() const { throw Failure(file_ + " is not a property list"); }

  uint64_t byte(uint64_t at) const {
    if (at >= b_.size()) malformed();
    return static_cast<unsigned char>(b_[at]);
  }
  uint64_t number(uint64_t at, uint64_t size) const {
    uint64_t value = 0;
    for (uint64_t i = 0; i < size; ++i) value = value << 8 | byte(at + i);
    return value;
  }

  // What object `index` stands for, its references expanded.
  struct Expanded {
    uint64_t values = 0, bytes = 0;
  };

  // The count in the low nibble of the marker at `at`, or the integer object after the marker
  // when the nibble is 0xF; `at` moves past the marker and that integer.
  uint64_t count(uint64_t& at) const {
    uint64_t n = byte(at) & 0xF;
    ++at;  // at most table_, as the marker is before it
    if (n != 0xF) return n;
    const uint64_t intMarker = byte(at);
    if (intMarker >> 4 != 0x1 || (intMarker & 0xF) > 3) malformed();
    const uint64_t size = uint64_t{1} << (intMarker & 0xF);
    n = number(at + 1, size);
    at += 1 + size;
    if (at > table_) malformed();
    return n;
  }

  Expanded expand(uint64_t index, int depth) {
    if (depth > kMaxDepth)
      throw Failure(file_ + " nests deeper than " + std::to_string(kMaxDepth) + " levels");
    if (state_[index] == 2) return expanded_[index];
    if (state_[index] == 1) throw Failure(file_ + " is a property list that holds itself");
    state_[index] = 1;
    uint64_t at = number(table_ + index * offsetSize_, offsetSize_);
    if (at < 8 || at >= table_) malformed();
    const uint64_t type = byte(at) >> 4;
    Expanded total{1, 0};
    if (type == 0x4 || type == 0x5 || type == 0x6) {  // data, ASCII, UTF-16 (2 bytes a unit)
      uint64_t length = count(at);
      if (length > table_ - at || (type == 0x6 && length > (table_ - at) / 2)) malformed();
      total.bytes = type == 0x6 ? 2 * length : length;
    } else if (type == 0xA || type == 0xC || type == 0xD) {  // array, set, dictionary
      uint64_t items = count(at);
      if (type == 0xD) {  // keys, then values
        if (items > table_) malformed();
        items *= 2;
      }
      if (items > (table_ - at) / refSize_) malformed();
      for (uint64_t i = 0; i < items; ++i) {
        const uint64_t child = number(at + i * refSize_, refSize_);
        if (child >= count_) malformed();
        const Expanded part = expand(child, depth + 1);
        total.values += part.values;
        total.bytes += part.bytes;
        if (total.values > kMaxValues)
          throw Failure(file_ + " holds more than " + std::to_string(kMaxValues) + " values");
        if (total.bytes > kMaxBytes)
          throw Failure(file_ + " holds more than " + std::to_string(kMaxBytes) +
                        " bytes of strings and data");
      }
    }
    state_[index] = 2;
    expanded_[index] = total;
    return total;
  }

  const std::string& b_;
  const std::string& file_;
  uint64_t offsetSize_ = 0, refSize_ = 0, count_ = 0, top_ = 0, table_ = 0;
  std::vector<unsigned char> state_;  // 0 not seen, 1 being walked, 2 walked
  std::vector<Expanded> expanded_;
};

}  // namespace

bool isBundleId(std::string_view word) {
  if (word.empty() || word.size() > 255 || word.front() == '.') return false;
  for (char c : word) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

AppBundle parseInfoPlist(const std::string& bytes, const std::string& file) {
  plist_t parsed = nullptr;
  const auto size = static_cast<uint32_t>(bytes.size());
  if (size > 0 && plist_is_binary(bytes.data(), size)) BinaryPlistShape::check(bytes, file);
  if (size > 0)
    plist_from_memory(bytes.data(), size, &parsed);
  PlistPtr root(parsed);
  if (!root) throw Failure(file + " is not a property list");
  if (plist_get_node_type(root.get()) != PLIST_DICT)
    throw Failure(file + " is not a dictionary of keys");

  AppBundle app;
  app.bundleId = requiredString(root.get(), "CFBundleIdentifier", file);
  if (!isBundleId(app.bundleId))
    throw Failure(file + ": CFBundleIdentifier \"" + app.bundleId +
                  "\" is not a bundle identifier (letters, digits, '.' and '-', not starting "
                  "with '.', at most 255 bytes)");

  app.executable = requiredString(root.get(), "CFBundleExecutable", file);
  if (app.executable.find('/') != std::string::npos || app.executable == "." ||
      app.executable == ".." || app.executable.size() > 255)
    throw Failure(file + ": CFBundleExecutable \"" + app.executable +
                  "\" is not a file name in the bundle");

  app.version = requiredString(root.get(), "CFBundleVersion", file);
  app.name = stringValue(root.get(), "CFBundleName", file).value_or(app.executable);
  app.displayName = stringValue(root.get(), "CFBundleDisplayName", file).value_or(app.name);
  app.shortVersion = stringValue(root.get(), "CFBundleShortVersionString", file).value_or("");
  return app;
}

AppBundle readAppBundle(const Folder& bundle) {
  const std::string file = bundle.pathOf(kInfoPlist);
  std::optional<std::string> bytes = bundle.findFile(kInfoPlist, kMaxInfoPlistBytes);
  if (!bytes) throw Failure(bundle.path() + " is not an app bundle: it has no " + kInfoPlist);
  AppBundle app = parseInfoPlist(*bytes, file);

  struct stat st {};
  if (fstatat(bundle.fd(), app.executable.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT)
      throw Failure(file + ": CFBundleExecutable " + app.executable + " is not in the bundle");
    throw Failure(bundle.pathOf(app.executable) + ": " + std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode))
    throw Failure(bundle.pathOf(app.executable) +
                  " (CFBundleExecutable) is not a regular file");
  if ((st.st_mode & 0111) == 0)
    throw Failure(bundle.pathOf(app.executable) + " (CFBundleExecutable) is not executable");
  return app;
}

}  // namespace iossim
