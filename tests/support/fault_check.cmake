# What the checks that make a fault in a scratch copy share.
#
# replace_once(FILE TEXT REPLACEMENT): the one occurrence of TEXT in FILE becomes REPLACEMENT.
# For the checks that make a fault in a scratch copy: a TEXT that is gone, or that stands more
# than once, is an error of the check itself, never a fault silently not made.
function(replace_once file text replacement)
  file(READ "${file}" content)
  string(FIND "${content}" "${text}" first)
  string(FIND "${content}" "${text}" last REVERSE)
  if(first EQUAL -1)
    message(FATAL_ERROR "${file} no longer holds \"${text}\": the fault needs a text that is there")
  endif()
  if(NOT first EQUAL last)
    message(FATAL_ERROR "${file} holds \"${text}\" more than once: the fault needs a unique text")
  endif()
  string(REPLACE "${text}" "${replacement}" content "${content}")
  file(WRITE "${file}" "${content}")
endfunction()

# fails_with(WHAT FAULT STATUS OUTPUT DIAGNOSTIC): the check WHAT, run on the copy with FAULT made,
# ended with STATUS and OUTPUT: it must have failed, and said DIAGNOSTIC.
function(fails_with what fault status output diagnostic)
  if(status EQUAL 0)
    message(FATAL_ERROR "the ${what} check passed with ${fault}")
  endif()
  string(FIND "${output}" "${diagnostic}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the ${what} check failed, but without \"${diagnostic}\":\n${output}")
  endif()
  message(STATUS "the ${what} check fails, as it must:\n${output}")
endfunction()
