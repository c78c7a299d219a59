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
endfunction()
