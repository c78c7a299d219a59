# Our own sources get strict warnings; JUCE's modules keep their own settings.
set(ONDREL_WARNING_FLAGS -Wall -Wextra $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wno-missing-field-initializers)

# Adds our own sources to the shared-code library with our warning flags.
function(ondrel_add_sources)
    if(NOT ARGN)
        return()
    endif()
    target_sources(NorvessaOndrel PRIVATE ${ARGN})
    set_source_files_properties(${ARGN}
        TARGET_DIRECTORY NorvessaOndrel
        PROPERTIES COMPILE_OPTIONS "${ONDREL_WARNING_FLAGS}")
endfunction()

# Gives an executable the shared-code library with the same JUCE configuration,
# so JUCE's modules are compiled once, in the library.
function(ondrel_link_shared_code target)
    target_include_directories(${target} PRIVATE
        ${PROJECT_SOURCE_DIR}
        $<TARGET_PROPERTY:NorvessaOndrel,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:NorvessaOndrel,COMPILE_DEFINITIONS>)
    target_link_libraries(${target} PRIVATE NorvessaOndrel)
    target_compile_options(${target} PRIVATE ${ONDREL_WARNING_FLAGS})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        target_precompile_headers(${target} REUSE_FROM ondrel_precompiled_juce_for_programs)
    else()
        target_precompile_headers(${target} REUSE_FROM ondrel_precompiled_juce_for_libraries)
    endif()
endfunction()

# JUCE's headers, which nearly every file of ours includes, parsed once into a precompiled header.
set(ONDREL_PRECOMPILED_HEADERS <juce_audio_processors/juce_audio_processors.h>)

# Gives the shared-code library a precompiled header of its own (it is built position-independent,
# for the bundle), and sets up the one that every other target of ours reuses. A JUCE module's
# own file must come first in its translation unit, so those are compiled without it.
function(ondrel_use_precompiled_juce)
    file(GLOB juce_module_sources ${JUCE_MODULES_DIR}/*/*.cpp)
    set_source_files_properties(${juce_module_sources}
        TARGET_DIRECTORY NorvessaOndrel
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    target_precompile_headers(NorvessaOndrel PRIVATE ${ONDREL_PRECOMPILED_HEADERS})

    # Built with the flags of the targets that link the shared code, so they can all reuse one:
    # programs compile position-independent executable code (-fPIE), libraries -fPIC, and a
    # precompiled header serves only the one it was made with.
    foreach(kind IN ITEMS programs libraries)
        set(holder ondrel_precompiled_juce_for_${kind})
        add_library(${holder} OBJECT ${PROJECT_SOURCE_DIR}/cmake/PrecompiledJuce.cpp)
        target_include_directories(${holder} PRIVATE
            ${PROJECT_SOURCE_DIR}
            $<TARGET_PROPERTY:NorvessaOndrel,INCLUDE_DIRECTORIES>)
        target_compile_definitions(${holder} PRIVATE
            $<TARGET_PROPERTY:NorvessaOndrel,COMPILE_DEFINITIONS>)
        target_link_libraries(${holder} PRIVATE NorvessaOndrel)
        target_compile_options(${holder} PRIVATE ${ONDREL_WARNING_FLAGS})
        target_precompile_headers(${holder} PRIVATE ${ONDREL_PRECOMPILED_HEADERS})
    endforeach()
    # An object library gets -fPIC; this later flag overrides it, as an executable's -fPIE.
    target_compile_options(ondrel_precompiled_juce_for_programs PRIVATE -fPIE)
endfunction()
