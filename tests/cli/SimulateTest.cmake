# simulate writes an animated GIF, PNG frames and a timeline; a bad time is refused. Output
# appears whole or not at all: failed writes and interrupted runs leave no part behind.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CLI} new ${WORK} OUTPUT_QUIET)
set(P ${WORK}/DATA/demo.CFG)

function(expect_no_leftovers what)
    file(GLOB hidden LIST_DIRECTORIES true ${WORK}/.*)
    if(hidden)
        message(FATAL_ERROR "${what}: temporary files left: ${hidden}")
    endif()
endfunction()

# Frames written, and as many as the timeline has steps.
function(simulate_frames to)
    execute_process(COMMAND ${CLI} simulate ${P} --from 1 --to ${to} --out ${WORK}/run.gif
                            --frames ${WORK}/frames --timeline --at 2026-12-09T09:05:07 --seed 7
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "simulate failed (${rc}): ${err}")
    endif()
    file(GLOB frames ${WORK}/frames/*.png)
    list(LENGTH frames count)
    string(REGEX MATCHALL "\n" lines "${out}")
    list(LENGTH lines steps)
    if(NOT count EQUAL steps OR count LESS 10)
        message(FATAL_ERROR "${count} frames written for ${steps} steps")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

simulate_frames(2)
file(READ ${WORK}/run.gif head LIMIT 6)
if(NOT head MATCHES "^GIF89a")
    message(FATAL_ERROR "run.gif is no GIF: ${head}")
endif()
# Screen 1 enters by moving left (164 steps of 40 ms), then stays 3 s.
foreach(want "幕   1" "3000 ms")
    string(FIND "${out}" "${want}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "timeline lacks '${want}':\n${out}")
    endif()
endforeach()
# A shorter run into the same folder replaces the frames: none of the longer run stay.
simulate_frames(1)
expect_no_leftovers("a finished run")

execute_process(COMMAND ${CLI} simulate ${P} --out ${WORK}/x.gif --at yesterday
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR err STREQUAL "")
    message(FATAL_ERROR "a bad --at should be refused with a message")
endif()

# Targets that cannot be written, and a full disk (a file size limit stands in for it): a
# non-zero exit that names the reason, an older GIF untouched, nothing new left behind.
file(WRITE ${WORK}/old.gif "old")
set(full "trap '' XFSZ\nulimit -f 1\nexec \"$0\" \"$@\"")
foreach(case
        "/dev/full|不是一般檔案|${CLI};simulate;${P};--out;/dev/full"
        "/dev/null|不是資料夾|${CLI};simulate;${P};--frames;/dev/null"
        "full disk, GIF|File too large|sh;-c;${full};${CLI};simulate;${P};--to;2;--out;${WORK}/old.gif"
        "full disk, frames|File too large|sh;-c;${full};${CLI};simulate;${P};--to;2;--scale;4;--frames;${WORK}/full")
    string(REPLACE "|" ";" fields "${case}")
    list(POP_FRONT fields name reason)
    execute_process(COMMAND ${fields} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    string(FIND "${err}" "${reason}" at)
    if(rc EQUAL 0 OR at EQUAL -1)
        message(FATAL_ERROR "${name}: exit ${rc}, expected a failure naming '${reason}': ${err}")
    endif()
    expect_no_leftovers("${name}")
endforeach()
file(READ ${WORK}/old.gif old)
if(NOT old STREQUAL "old" OR EXISTS ${WORK}/full)
    message(FATAL_ERROR "a failed write replaced or left output")
endif()

# A reader that goes away (SIGPIPE) stops a long run; its GIF and frames are not left half.
execute_process(COMMAND sh -c "(\"$0\" simulate \"$1\" --to 4 --passes 1000 --timeline --out \"$2\"/cut.gif --frames \"$2\"/cut\n echo $? > \"$2\"/rc) | head -n 1"
                        ${CLI} ${P} ${WORK} OUTPUT_QUIET ERROR_VARIABLE err)
file(READ ${WORK}/rc rc)
if(NOT rc MATCHES "^141" OR EXISTS ${WORK}/cut.gif OR EXISTS ${WORK}/cut)
    message(FATAL_ERROR "an interrupted run should exit 141 and leave nothing (${rc}): ${err}")
endif()
expect_no_leftovers("an interrupted run")
