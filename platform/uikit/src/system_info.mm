// The free functions of the interface that ask the operating system rather than UIKit.
#include <ios/platform.h>
#include <sys/utsname.h>

#import <Foundation/Foundation.h>

namespace ios {

std::string deviceModel() {
  utsname name{};
  if (uname(&name) != 0) return "";
  return name.machine;
}

std::string documentsDirectory() {
  NSString* path =
      NSSearchPathForDirectoriesInDomains(NSDocumentDirectory, NSUserDomainMask, YES).firstObject;
  const char* utf8 = path.UTF8String;
  return utf8 != nullptr ? utf8 : "";
}

}  // namespace ios
