# The link stubs of STUBS (write_tbd.py's) laid out in SDK as Apple's SDK lays out what they stand
# in for: libNAME.tbd in usr/lib, a framework's NAME.tbd as System/Library/Frameworks/
# NAME.framework/NAME.tbd. ld64.lld with -syslibroot SDK then finds `-lNAME` and `-framework NAME`
# where a Mac's linker finds them, and a name with no stub is not found.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE "${SDK}")
file(GLOB stubs RELATIVE "${STUBS}" "${STUBS}/*.tbd")
foreach(stub ${stubs})
  get_filename_component(name "${stub}" NAME_WE)
  if(name MATCHES "^lib")
    set(place "${SDK}/usr/lib/${stub}")
  else()
    set(place "${SDK}/System/Library/Frameworks/${name}.framework/${stub}")
  endif()
  get_filename_component(folder "${place}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${STUBS}/${stub}" "${place}")
endforeach()
file(TOUCH "${SDK}/written")
