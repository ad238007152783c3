# Checks that each database engine's C library is called from its own folder of the data library
# only: SQLite (sqlite3_...) from platform/data/sqlite, libpq (PQ...) from platform/data/postgres,
# so that each engine's handles, result codes and clean-up stay in one place; and that the
# engines' headers of the data library (platform/data/sqlite/..., platform/data/postgres/...) are
# included only by the data library and the catalogue store (catalogue/store), the one place
# above it that speaks an engine's SQL. Tests, benchmarks and fuzz targets may do both. Fails
# naming every offending file, line and call or include.
# Usage: cmake -DROOT=<source folder> -P EngineCalls.cmake
cmake_minimum_required(VERSION 3.25)

# The folder that owns each engine's calls.
set(sqlite_folder "platform/data/sqlite")
set(libpq_folder "platform/data/postgres")
# Folders of the top CMakeLists.txt that are not part of the program.
set(exempt tests bench fuzz resources)

# Known exceptions: files that still call an engine directly while their calls move into the
# data library, each a path from the source folder. There are none: keep it so.
set(known_exceptions)

# The folders that may include an engine's headers of the data library.
set(engine_header_folders "platform/data/" "catalogue/store/")
# Known exceptions: files that still include an engine's header while their SQL moves into the
# catalogue store. The list only shrinks: a file leaves it once its SQL is in the store. The
# server's schema (ServerSchema.cpp, which server-init and server-upgrade apply) came out of
# CatalogueServer.cpp and stays beside it until both move into the store's server backend.
set(known_include_exceptions
    app/ServerChanges.cpp
    catalogue/CatalogueConfig.cpp
    catalogue/CatalogueFile.cpp
    catalogue/CatalogueServer.cpp
    catalogue/ServerSchema.cpp
    catalogue/ServerTexts.cpp
    catalogue/backup/CatalogueBackup.cpp
    catalogue/backup/CatalogueBackupChecks.cpp
    catalogue/backup/CatalogueBackupServer.cpp
    catalogue/backup/CatalogueInUse.cpp
    catalogue/description/FullerRecordSchema.cpp
    catalogue/server/ServerCatalogue.cpp
    tools/catalogue/ServerCommands.cpp)

if(NOT ROOT)
    message(FATAL_ERROR "usage: cmake -DROOT=<source folder> -P EngineCalls.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(problems "")
file(STRINGS "${ROOT}/CMakeLists.txt" subdirectories REGEX "^[ \t]*add_subdirectory\\(")
foreach(line IN LISTS subdirectories)
    string(REGEX REPLACE "^[ \t]*add_subdirectory\\([ \t]*([^ \t)]+).*" "\\1" folder "${line}")
    if(folder IN_LIST exempt)
        continue()
    endif()
    file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp"
         "${ROOT}/${folder}/*.c")
    list(SORT sources)
    foreach(source IN LISTS sources)
        set(may_include_engines FALSE)
        foreach(folder_allowed IN LISTS engine_header_folders)
            string(FIND "${source}" "${folder_allowed}" at)
            if(at EQUAL 0)
                set(may_include_engines TRUE)
            endif()
        endforeach()
        if(NOT may_include_engines AND NOT source IN_LIST known_include_exceptions)
            file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"platform/data/(sqlite|postgres)/")
            foreach(line IN LISTS includes)
                string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
                list(APPEND problems
                     "${source} includes ${header}: only platform/data and catalogue/store may include an engine's header")
            endforeach()
        endif()
        if(source IN_LIST known_exceptions)
            continue()
        endif()
        # A call is the name followed by its opening parenthesis; a mention in a comment is not.
        # Read whole and split at the line ends, the semicolons (CMake's list separator) hidden.
        file(READ "${ROOT}/${source}" content)
        string(REPLACE ";" "<semicolon>" content "${content}")
        string(REPLACE "\n" ";" lines "${content}")
        set(number 0)
        foreach(text IN LISTS lines)
            math(EXPR number "${number} + 1")
            string(REGEX REPLACE "//.*" "" code "${text}")
            string(REGEX MATCHALL "(^|[^A-Za-z0-9_])(sqlite3_[a-z0-9_]+|PQ[a-zA-Z]+)[ \t]*\\(" calls "${code}")
            foreach(call IN LISTS calls)
                string(REGEX REPLACE "^[^A-Za-z]*([A-Za-z0-9_]+).*" "\\1" name "${call}")
                if(name MATCHES "^sqlite3_")
                    set(owner ${sqlite_folder})
                    set(engine SQLite)
                else()
                    set(owner ${libpq_folder})
                    set(engine libpq)
                endif()
                if(NOT source MATCHES "^${owner}/")
                    list(APPEND problems "${source}:${number} calls ${name}: only ${owner} may call ${engine}")
                endif()
            endforeach()
        endforeach()
    endforeach()
endforeach()

if(problems)
    list(JOIN problems "\n" text)
    list(LENGTH problems count)
    message("${text}")
    message(FATAL_ERROR "${count} call(s) or include(s) of an engine outside its folder")
endif()
