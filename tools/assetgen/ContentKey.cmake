# Writes KEY, one hash per file of INPUTS (the generator program and the data
# it copies), and leaves the file untouched when its text would not change.
# The bundle's Resources are generated again only when this file changes:
# a generator relinked into the same bytes, as after an edit of a library
# file that it does not use, does not rerun it.
set(key "")
foreach(input IN LISTS INPUTS)
  file(SHA256 "${input}" hash)
  string(APPEND key "${hash}  ${input}\n")
endforeach()
set(old "")
if(EXISTS "${KEY}")
  file(READ "${KEY}" old)
endif()
if(NOT key STREQUAL old)
  file(WRITE "${KEY}" "${key}")
endif()
