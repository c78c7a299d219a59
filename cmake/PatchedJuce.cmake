# Sets up JUCE's module targets on a copy of Debian's juce-modules-source made in the build tree,
# with our patches from cmake/juce-patches applied, so every target that links JUCE (the bundle
# included) is built with the mends. Debian's JUCEConfig.cmake pins its own modules folder, so we
# load its helpers (JUCEModuleSupport.cmake, JUCEUtils.cmake) and its juceaide ourselves.

set(ONDREL_JUCE_SOURCE_DIR /usr/share/juce/modules CACHE PATH "Debian's JUCE modules, the source of the patched copy")
find_path(ONDREL_JUCE_CMAKE_DIR JUCEModuleSupport.cmake
    PATH_SUFFIXES lib/${CMAKE_LIBRARY_ARCHITECTURE}/cmake/JUCE-7.0.5 lib/cmake/JUCE-7.0.5 REQUIRED)
find_program(ONDREL_JUCEAIDE juceaide
    PATH_SUFFIXES lib/${CMAKE_LIBRARY_ARCHITECTURE}/juce lib/juce REQUIRED)

set(_juce_modules
    juce_analytics juce_audio_basics juce_audio_devices juce_audio_formats juce_audio_plugin_client
    juce_audio_processors juce_audio_utils juce_box2d juce_core juce_cryptography juce_data_structures
    juce_dsp juce_events juce_graphics juce_gui_basics juce_gui_extra juce_opengl juce_osc
    juce_product_unlocking juce_video)

# The copy sits at the same place inside every build folder, so ccache (with CCACHE_BASEDIR)
# shares its objects between checkouts.
set(_juce_copy ${CMAKE_BINARY_DIR}/juce-patched/modules)
file(GLOB _juce_patches ${PROJECT_SOURCE_DIR}/cmake/juce-patches/*.patch)
list(SORT _juce_patches)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/juce-patches ${_juce_patches})

# The copy is made again only when the patches or Debian's package changed, so an ordinary
# re-configure leaves the copied files, and everything compiled from them, untouched.
set(_juce_stamp "")
foreach(_item IN LISTS _juce_patches)
    file(SHA256 ${_item} _hash)
    get_filename_component(_name ${_item} NAME)
    string(APPEND _juce_stamp "${_name} ${_hash}\n")
endforeach()
# Debian's package version names the copied sources; where dpkg-query cannot tell it (another
# system, or sources outside the package), a hash of every module header does.
set(_juce_version "")
find_program(ONDREL_DPKG_QUERY dpkg-query)
if(ONDREL_DPKG_QUERY AND ONDREL_JUCE_SOURCE_DIR STREQUAL "/usr/share/juce/modules")
    execute_process(COMMAND ${ONDREL_DPKG_QUERY} -W "-f=\${Version}" juce-modules-source
        RESULT_VARIABLE _result OUTPUT_VARIABLE _juce_version ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT _result EQUAL 0)
        set(_juce_version "")
    endif()
endif()
if(_juce_version)
    string(APPEND _juce_stamp "juce-modules-source ${_juce_version}\n")
else()
    file(GLOB_RECURSE _juce_headers ${ONDREL_JUCE_SOURCE_DIR}/*.h)
    list(SORT _juce_headers)
    set(_juce_header_hashes "")
    foreach(_item IN LISTS _juce_headers)
        file(SHA256 ${_item} _hash)
        string(APPEND _juce_header_hashes "${_item} ${_hash}\n")
    endforeach()
    string(SHA256 _hash "${_juce_header_hashes}")
    string(APPEND _juce_stamp "module headers ${_hash}\n")
endif()

set(_juce_stamp_file ${_juce_copy}/.ondrel-patches)
set(_juce_old_stamp "")
if(EXISTS ${_juce_stamp_file})
    file(READ ${_juce_stamp_file} _juce_old_stamp)
endif()

if(NOT _juce_old_stamp STREQUAL _juce_stamp)
    message(STATUS "Copying JUCE's modules from ${ONDREL_JUCE_SOURCE_DIR} and applying our patches")
    # cp rather than file(COPY): fresh times, so a file that a removed patch no longer changes
    # is compiled again.
    file(REMOVE_RECURSE ${_juce_copy})
    file(MAKE_DIRECTORY ${_juce_copy})
    execute_process(COMMAND cp -R ${ONDREL_JUCE_SOURCE_DIR}/. ${_juce_copy} COMMAND_ERROR_IS_FATAL ANY)
    foreach(_item IN LISTS _juce_patches)
        execute_process(COMMAND patch -p1 --batch --forward --silent -d ${_juce_copy} -i ${_item}
            RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
        if(NOT _result EQUAL 0)
            # Leaves no stamp, so the next configure starts again from a clean copy.
            file(REMOVE_RECURSE ${_juce_copy})
            message(FATAL_ERROR "The JUCE patch ${_item} does not apply to ${ONDREL_JUCE_SOURCE_DIR} "
                "(has juce-modules-source changed?). Update or remove the patch.\n${_output}")
        endif()
    endforeach()
    file(WRITE ${_juce_stamp_file} "${_juce_stamp}")
endif()

include(${ONDREL_JUCE_CMAKE_DIR}/LV2_HELPER.cmake)

if(NOT TARGET juce::juceaide)
    add_executable(juce::juceaide IMPORTED)
    set_target_properties(juce::juceaide PROPERTIES IMPORTED_LOCATION ${ONDREL_JUCEAIDE})
endif()

set(JUCE_MODULES_DIR ${_juce_copy} CACHE INTERNAL "The path to JUCE modules")
include(${ONDREL_JUCE_CMAKE_DIR}/JUCEModuleSupport.cmake)
include(${ONDREL_JUCE_CMAKE_DIR}/JUCEUtils.cmake)

foreach(_item IN LISTS _juce_modules)
    juce_add_module(${_juce_copy}/${_item} ALIAS_NAMESPACE juce)
endforeach()
