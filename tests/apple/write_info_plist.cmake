# The app's Info.plist as CMake's bundle build writes it: the executable's name and the bundle
# identifier of app/CMakeLists.txt put in.
cmake_policy(VERSION 3.25)
set(MACOSX_BUNDLE_EXECUTABLE_NAME hello)
set(MACOSX_BUNDLE_GUI_IDENTIFIER org.sprig.hello)
file(READ "${IN}" plist)
string(CONFIGURE "${plist}" plist)
file(WRITE "${OUT}" "${plist}")
