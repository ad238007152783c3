# Puts the sample catalogue and the help text beside the program, only where none is there yet,
# so a rebuild never replaces a catalogue that someone has typed into.
# Arguments: TOOL (tomariy-catalogue), DEST (program directory), CSV, HELP.

if(NOT EXISTS "${DEST}/db.mdb")
    set(temporary "${DEST}/db.mdb.new")
    file(REMOVE "${temporary}")
    execute_process(COMMAND "${TOOL}" create "${temporary}" RESULT_VARIABLE created)
    execute_process(COMMAND "${TOOL}" import-csv "${temporary}" "${CSV}" RESULT_VARIABLE imported)
    if(NOT created EQUAL 0 OR NOT imported EQUAL 0)
        file(REMOVE "${temporary}")
        message(FATAL_ERROR "could not make the sample catalogue")
    endif()
    file(RENAME "${temporary}" "${DEST}/db.mdb")
endif()
if(EXISTS "${HELP}" AND NOT EXISTS "${DEST}/help.rtf")
    file(COPY_FILE "${HELP}" "${DEST}/help.rtf")
endif()
