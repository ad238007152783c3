# Checks that dependencies point one way: no source of the program includes a header of a folder
# above its own (platform is the lowest, the program's windows in app the highest), so that each
# library links only the ones below it. Fails naming every offending include and its file.
# Usage: cmake -DROOT=<source folder> -P IncludeLayers.cmake
cmake_minimum_required(VERSION 3.25)

# One row per folder: the folder, then the folders its sources may include besides their own.
# A row covers the folder's subfolders too (catalogue/description is part of catalogue); a nested
# folder that needs a rule of its own gets a row of its own. A folder may always include itself.
set(layers
    "platform"
    "catalogue  platform"
    "output     platform catalogue"
    "search     platform catalogue"
    "info       platform catalogue"
    "service    platform catalogue output"
    "app        platform catalogue output search info service"
    "tools      platform catalogue output info")
# Folders of the top CMakeLists.txt that stand outside the layers: they may include any of them.
set(unlayered tests bench fuzz resources)

if(NOT ROOT)
    message(FATAL_ERROR "usage: cmake -DROOT=<source folder> -P IncludeLayers.cmake")
endif()

set(folders "")
foreach(row IN LISTS layers)
    string(REGEX REPLACE "[ \t]+" ";" row "${row}")
    list(POP_FRONT row folder)
    list(APPEND folders ${folder})
    set(allowed_${folder} ${row})
endforeach()

# The folder of `path` that has a row: the longest one that `path` lies in; empty when none.
function(layer_of path result)
    set(found "")
    foreach(folder IN LISTS folders)
        string(LENGTH "${folder}" length)
        string(LENGTH "${found}" found_length)
        if(path MATCHES "^${folder}/" AND length GREATER found_length)
            set(found ${folder})
        endif()
    endforeach()
    set(${result} "${found}" PARENT_SCOPE)
endfunction()

# Whether a source of `from` may include a header of `to`: its own folder and those below it, and
# the folders of its row and those below them.
function(may_include from to result)
    foreach(permitted IN ITEMS ${from} ${allowed_${from}})
        if(to STREQUAL permitted OR to MATCHES "^${permitted}/")
            set(${result} TRUE PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${result} FALSE PARENT_SCOPE)
endfunction()

set(problems "")

# Every folder the build adds must have its place in the table.
file(STRINGS "${ROOT}/CMakeLists.txt" subdirectories REGEX "^[ \t]*add_subdirectory\\(")
foreach(line IN LISTS subdirectories)
    string(REGEX REPLACE "^[ \t]*add_subdirectory\\([ \t]*([^ \t)]+).*" "\\1" folder "${line}")
    if(NOT folder IN_LIST folders AND NOT folder IN_LIST unlayered)
        list(APPEND problems "${folder}/ has no row in the table of tests/tools/IncludeLayers.cmake: add one")
    endif()
endforeach()

foreach(folder IN LISTS folders)
    file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp"
         "${ROOT}/${folder}/*.c")
    list(SORT sources)
    foreach(source IN LISTS sources)
        layer_of("${source}" from)
        file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
            # A path that starts in no folder of the table is relative to the source's own folder.
            layer_of("${header}" to)
            if(to STREQUAL "")
                continue()
            endif()
            may_include(${from} ${to} permitted)
            if(NOT permitted)
                list(JOIN allowed_${from} ", " below)
                if(below STREQUAL "")
                    set(below "nothing")
                endif()
                list(APPEND problems
                     "${source} includes ${header}: ${from} may include its own headers and ${below}")
            endif()
        endforeach()
    endforeach()
endforeach()

if(problems)
    list(JOIN problems "\n" text)
    list(LENGTH problems count)
    message("${text}")
    message(FATAL_ERROR "${count} break(s) of the layers platform <- catalogue <- output, search, info, service <- app")
endif()
