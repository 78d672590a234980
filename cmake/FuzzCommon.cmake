# What both fuzz projects (framework/fuzz, synthesizer/fuzz) share: C++20,
# binaries in bin/, clang's libFuzzer, and FUZZ_SAN, the instrumentation of
# every source: AddressSanitizer and UBSan, or source coverage for
# scripts/fuzz.sh --coverage (which replays a corpus and keeps libFuzzer's
# driver, not the sanitizers).
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "The fuzz targets need clang's libFuzzer (configure with CXX=clang++)")
endif()

option(LMQ_FUZZ_COVERAGE "source coverage instead of sanitizers" OFF)
if(LMQ_FUZZ_COVERAGE)
  set(FUZZ_SAN -fprofile-instr-generate -fcoverage-mapping)
else()
  set(FUZZ_SAN -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
endif()
