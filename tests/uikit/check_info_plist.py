#!/usr/bin/env python3
"""hello.app's Info.plist as a bundle built without Xcode gets it (the template configured with
CMake's values only): a property list that parses, with the keys iOS needs to install and
launch the app on the simulator and run it on the scene lifecycle, full screen.

    check_info_plist.py INFO_PLIST TOP_CMAKELISTS

The deployment target is the one the top CMakeLists.txt sets for iOS.
"""
import plistlib
import re
import sys

# What CMake puts in the template; anything else would stay in the bundle as it is written.
CONFIGURED = {
    "MACOSX_BUNDLE_EXECUTABLE_NAME": "hello",
    "MACOSX_BUNDLE_GUI_IDENTIFIER": "org.sprig.hello",
    "CMAKE_OSX_DEPLOYMENT_TARGET": None,  # from the top CMakeLists.txt
}

# key: the value it must have (None: any value of the type).
REQUIRED = {
    "CFBundleExecutable": "hello",
    "CFBundleIdentifier": "org.sprig.hello",
    "CFBundlePackageType": "APPL",
    "CFBundleInfoDictionaryVersion": "6.0",
    "CFBundleVersion": None,
    "CFBundleShortVersionString": None,
    "CFBundleSupportedPlatforms": ["iPhoneSimulator"],
    "MinimumOSVersion": None,  # the deployment target, below
    "LSRequiresIPhoneOS": True,
    "UIDeviceFamily": [1, 2],
    "UILaunchScreen": {},
    "UIRequiresFullScreen": True,
    "UIApplicationSceneManifest": {"UIApplicationSupportsMultipleScenes": False},
}


def main(path, top_cmakelists):
    found = re.search(r"set\(SPRIG_IOS_DEPLOYMENT_TARGET\s+([\d.]+)\)",
                      open(top_cmakelists, encoding="utf-8").read())
    if not found:
        print(f"{top_cmakelists} sets no SPRIG_IOS_DEPLOYMENT_TARGET", file=sys.stderr)
        return 1
    CONFIGURED["CMAKE_OSX_DEPLOYMENT_TARGET"] = REQUIRED["MinimumOSVersion"] = found.group(1)
    text = open(path, encoding="utf-8").read()
    faults = []
    for name in sorted(set(re.findall(r"\$\{(\w+)\}", text)) - CONFIGURED.keys()):
        faults.append(f"${{{name}}} is no value CMake configures the template with")
    for name, value in CONFIGURED.items():
        text = text.replace("${" + name + "}", value)
    try:
        plist = plistlib.loads(text.encode("utf-8"))
    except Exception as error:  # plistlib reports malformed XML in several exception types
        print(f"{path}: not a property list: {error}", file=sys.stderr)
        return 1
    for key, want in REQUIRED.items():
        if key not in plist:
            faults.append(f"{key} is missing")
        elif want is not None and plist[key] != want:
            faults.append(f"{key} is {plist[key]!r}, not {want!r}")
    for fault in faults:
        print(f"{path}: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
