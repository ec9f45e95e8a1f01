# Fails when any C++ file of the tree is not clang-format clean.
file(GLOB_RECURSE files
     ${ROOT}/core/*.h ${ROOT}/core/*.cpp ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp
     ${ROOT}/client/*.h ${ROOT}/client/*.cpp ${ROOT}/bench/*.cpp ${ROOT}/bench/*.c ${ROOT}/bench/*.h ${ROOT}/tools/*.cpp
     ${ROOT}/fuzz/*.cpp)
list(FILTER files EXCLUDE REGEX "/generated/|_generated\\.")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${files} RESULT_VARIABLE rc
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "clang-format differences:\n${err}")
endif()
