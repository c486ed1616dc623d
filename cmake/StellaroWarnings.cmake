# Warnings and sanitizers shared by every target of the project.
add_library(stellaro_options INTERFACE)
target_compile_options(stellaro_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
  -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
  -Wformat=2 -Wimplicit-fallthrough)
if(STELLARO_WERROR)
  target_compile_options(stellaro_options INTERFACE -Werror)
endif()

if(STELLARO_SANITIZE STREQUAL "address")
  target_compile_options(stellaro_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(stellaro_options INTERFACE -fsanitize=address,undefined)
elseif(STELLARO_SANITIZE STREQUAL "thread")
  target_compile_options(stellaro_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(stellaro_options INTERFACE -fsanitize=thread)
elseif(STELLARO_SANITIZE STREQUAL "fuzzer")
  # libFuzzer builds (clang): the project's code gets the fuzzer's coverage
  # hooks; only the fuzz targets link the fuzzer's own main.
  target_compile_options(stellaro_options INTERFACE
    -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  target_link_options(stellaro_options INTERFACE -fsanitize=address,undefined)
elseif(NOT STELLARO_SANITIZE STREQUAL "")
  message(FATAL_ERROR "Unknown STELLARO_SANITIZE value '${STELLARO_SANITIZE}'")
endif()

# Hardening as Debian builds its packages: a stack protector, checked
# string and memory functions where the code is optimised, and a read-only
# relocation table bound at start. Sanitizer builds do without.
if(STELLARO_SANITIZE STREQUAL "")
  target_compile_options(stellaro_options INTERFACE -fstack-protector-strong
    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
  target_link_options(stellaro_options INTERFACE -Wl,-z,relro -Wl,-z,now)
endif()

# The program's version, from the project's, as a narrow string literal.
target_compile_definitions(stellaro_options INTERFACE STELLARO_VERSION="${PROJECT_VERSION}")
