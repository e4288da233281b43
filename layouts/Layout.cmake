# A layout of the program: the same source, compiled and linked so that its code lies elsewhere
# in memory without computing anything differently. A binary is one sample of where its
# functions, loops and jumps land, and a change of speed between two binaries can be the
# landing's alone; timing several layouts of each side tells a change of the source from that.
#
# VARNEL_LAYOUT_SEED (a whole number from 1) chooses the layout:
# - every function in a section of its own, and lld shuffling those sections with the seed
#   (seed 0 would be a random order, and -1 the reverse: neither repeats, so neither is taken);
# - the alignment of loops and of jump targets, each one of three (the compiler's own, 16 or
#   32 bytes), read off a hash of the seed, so that neighbouring seeds do not step through the
#   choices in order. Alignment pads with no-ops and the order of functions changes no call, so
#   every layout draws the same pixels (tests/layouts).
# Functions keep the cache-line start that the top-level file gives them.
# Empty, the default, is the ordinary build, linked as ever.

set(VARNEL_LAYOUT_SEED "" CACHE STRING "Build the program in the layout of this seed (1 or more); empty for the ordinary build")

set(VARNEL_LAYOUT_DESCRIPTION "")
if(NOT VARNEL_LAYOUT_SEED STREQUAL "")
    if(NOT VARNEL_LAYOUT_SEED MATCHES "^[1-9][0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?$")
        message(FATAL_ERROR "VARNEL_LAYOUT_SEED is '${VARNEL_LAYOUT_SEED}': a whole number from 1 to 999999999, or empty")
    endif()
    find_program(VARNEL_LLD NAMES ld.lld)
    if(NOT VARNEL_LLD)
        message(FATAL_ERROR "a layout is linked by lld, and ld.lld is not installed (Debian's package lld)")
    endif()

    string(SHA256 layout_hash "varnel-layout-${VARNEL_LAYOUT_SEED}")
    set(layout_alignments "" 16 32)
    set(layout_described "")
    foreach(kind loops jumps)
        # One hex digit of the hash for each kind: 16 values over three choices lean a little
        # towards the first, which no answer depends on.
        if(kind STREQUAL "loops")
            string(SUBSTRING "${layout_hash}" 0 1 digit)
        else()
            string(SUBSTRING "${layout_hash}" 1 1 digit)
        endif()
        math(EXPR choice "0x${digit} % 3")
        list(GET layout_alignments ${choice} alignment)
        if(alignment STREQUAL "")
            list(APPEND layout_described "${kind} the compiler's")
        else()
            add_compile_options(-falign-${kind}=${alignment})
            list(APPEND layout_described "${kind} ${alignment}")
        endif()
    endforeach()
    add_compile_options(-ffunction-sections)
    add_link_options(-fuse-ld=lld "LINKER:--shuffle-sections=.text*=${VARNEL_LAYOUT_SEED}")
    list(JOIN layout_described ", " layout_described)
    set(VARNEL_LAYOUT_DESCRIPTION "functions shuffled by seed ${VARNEL_LAYOUT_SEED}, ${layout_described}")
    message(STATUS "Layout ${VARNEL_LAYOUT_SEED}: ${VARNEL_LAYOUT_DESCRIPTION}")
endif()
