# Sources are UTF-8; every string literal must reach the programs as GBK
# bytes (code page 936), and the warnings are the same everywhere.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(COURSE_CHARSET_FLAGS -finput-charset=UTF-8 -fexec-charset=GBK)
    add_compile_options(-Wall -Wextra -Wpedantic -Wconversion
                        -Wsign-conversion -Wshadow -Wformat=2)
elseif(MSVC)
    set(COURSE_CHARSET_FLAGS /source-charset:utf-8 /execution-charset:.936)
    add_compile_options(/W4 /D_CRT_SECURE_NO_WARNINGS)
else()
    message(FATAL_ERROR
        "${CMAKE_CXX_COMPILER_ID} cannot convert string literals from UTF-8 "
        "to GBK, which every program needs. Configure with GCC "
        "(CXX=g++), or with MSVC on Windows.")
endif()
add_compile_options(${COURSE_CHARSET_FLAGS})

# Prove that the compiler really turns the literals into GBK bytes.
try_compile(COURSE_GBK_LITERALS ${CMAKE_BINARY_DIR}/gbk_check
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/gbk_check.cpp
    COMPILE_DEFINITIONS ${COURSE_CHARSET_FLAGS}
    CXX_STANDARD 20
    OUTPUT_VARIABLE gbk_check_output)
if(NOT COURSE_GBK_LITERALS)
    message(FATAL_ERROR
        "The compiler cannot turn UTF-8 string literals into GBK bytes with "
        "${COURSE_CHARSET_FLAGS}. Use GCC (with iconv support) or MSVC.\n"
        "${gbk_check_output}")
endif()

if(MINGW)
    # 32-bit Windows programs that need nothing but msvcrt.dll and
    # kernel32.dll, and round floats as the x86-64 build does.
    # printf, scanf and the rest of their family must be msvcrt's own, as on
    # the students' machines. libstdc++ switches MinGW's own replacements on
    # (__USE_MINGW_ANSI_STDIO 1) as soon as any C++ header is read, so the
    # macro alone does nothing: stdio.h is read first, while it is still 0,
    # and its include guard keeps <cstdio> from changing the declarations.
    add_compile_options(-msse2 -mfpmath=sse -D__USE_MINGW_ANSI_STDIO=0
                        "SHELL:-include stdio.h")
    add_link_options(-static)
endif()
