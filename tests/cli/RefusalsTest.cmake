# What the command-line program refuses: partly read projects, files that are not files,
# unsafe names and texts, reversed ranges; and what its refusals leave behind.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CLI} new ${WORK}/p RESULT_VARIABLE rc OUTPUT_QUIET)
set(P ${WORK}/p/DATA/demo.CFG)
# A safety net only: each refusal takes milliseconds, a blocked reader would take for ever.
set(bound 60)

# refused(STATUS NEEDLE ARGS...): STATUS is the exit status or "any" non-zero one.
function(refused status needle)
    execute_process(COMMAND ${CLI} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
        ERROR_VARIABLE err TIMEOUT ${bound})
    if(rc EQUAL 0 OR NOT rc MATCHES "^[0-9]+$" OR (NOT status STREQUAL "any" AND NOT rc EQUAL status))
        message(FATAL_ERROR "'${ARGN}' gave ${rc}, wanted ${status}: ${out}${err}")
    endif()
    string(FIND "${err}" "${needle}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "'${ARGN}' did not say '${needle}':\n${err}")
    endif()
endfunction()

function(run_ok)
    execute_process(COMMAND ${CLI} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
        ERROR_VARIABLE err TIMEOUT ${bound})
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "'${ARGN}' failed (${rc}): ${out}${err}")
    endif()
endfunction()

# new keeps an existing project, refuses an empty or multi-line name, stores absolute paths.
file(SHA256 ${P} before)
refused(1 "--force" new ${WORK}/p)
file(SHA256 ${P} after)
if(NOT before STREQUAL after)
    message(FATAL_ERROR "new replaced an existing project")
endif()
run_ok(new ${WORK}/p --force)
execute_process(COMMAND ${CLI} new "" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "空")
    message(FATAL_ERROR "new \"\" gave ${rc}: ${err}")
endif()
refused(1 "換行" new "${WORK}/inj\n[PORTS]\nCOM3=/tmp/afile\n")
file(GLOB injected "${WORK}/inj*")
if(injected)
    message(FATAL_ERROR "new wrote ${injected}")
endif()
execute_process(COMMAND ${CLI} new rel WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE out)
file(READ ${WORK}/rel/DATA/BAKART.INI ini)
foreach(text "${ini}" "${out}")
    string(FIND "${text}" "${WORK}/rel/DATA/demo.CFG" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the absolute path is missing from:\n${text}")
    endif()
endforeach()

# A .MSG that did not read whole stops every command that reads the project.
file(COPY ${WORK}/p/DATA DESTINATION ${WORK}/cut)
set(T ${WORK}/cut/DATA/demo.CFG)
execute_process(COMMAND truncate -s 6144 ${WORK}/cut/DATA/demo.MSG)
set(x ${WORK}/cut/x)
foreach(args "info;${T}" "encode;${T};--from;1;--to;4;--out;${x}.bin"
             "render;${T};--screen;1;--out;${x}.png" "export;${T};${x}.txt"
             "simulate;${T};--from;1;--to;1;--out;${x}.gif" "command;clear;--project;${T}"
             "send;${T};--serial;${WORK}/no-such-port;--from;1;--to;4")
    refused(1 "--force" ${args})
endforeach()
file(GLOB written ${x}.*)
if(written)
    message(FATAL_ERROR "a refused command wrote ${written}")
endif()
run_ok(encode ${T} --from 1 --to 4 --out ${x}.bin --force)

# Readers refuse what is not a regular file, at once.
file(COPY ${WORK}/p/DATA DESTINATION ${WORK}/odd)
set(O ${WORK}/odd/DATA/demo.CFG)
file(REMOVE ${WORK}/odd/DATA/demo.MSG ${WORK}/odd/DATA/demo.GRA)
execute_process(COMMAND mkfifo ${WORK}/odd/DATA/demo.MSG)
file(CREATE_LINK /dev/zero ${WORK}/odd/DATA/demo.GRA SYMBOLIC)
refused(1 "不是一般檔案" info ${O})
refused(any "不是一般檔案" decode /dev/zero)
refused(any "不是一般檔案" command schedule /dev/zero --project ${P})

# Saves replace regular files only; a link keeps pointing at the file it names.
execute_process(COMMAND mkfifo ${WORK}/fifo.txt)
foreach(target /dev/full /dev/null ${WORK}/fifo.txt ${WORK}/p)
    refused(1 "不是一般檔案" export ${P} ${target})
endforeach()
refused(1 "不是一般檔案" render ${P} --screen 1 --out /dev/full)
refused(1 "不是一般檔案" encode ${P} --from 1 --to 4 --out /dev/full)
refused(1 "不是一般檔案" encode ${P} --from 1 --to 4 --data-file /dev/full)
file(MAKE_DIRECTORY ${WORK}/real)
file(CREATE_LINK real/list.txt ${WORK}/link.txt SYMBOLIC)
run_ok(export ${P} ${WORK}/link.txt)
if(NOT IS_SYMLINK ${WORK}/link.txt OR NOT EXISTS ${WORK}/real/list.txt)
    message(FATAL_ERROR "export replaced the link instead of its target")
endif()

# A write that fails (no file may grow) fails the command and keeps the old file.
file(WRITE ${WORK}/up.bin "old")
execute_process(COMMAND sh -c "trap '' XFSZ; ulimit -f 0; exec \"$0\" \"$@\""
    ${CLI} encode ${P} --from 1 --to 4 --glyphs --out ${WORK}/up.bin
    RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT ${bound})
file(READ ${WORK}/up.bin kept)
file(GLOB leftovers ${WORK}/.up.bin*)
if(rc EQUAL 0 OR NOT kept STREQUAL "old" OR leftovers OR err STREQUAL "")
    message(FATAL_ERROR "a failed write gave ${rc}, left '${kept}' and ${leftovers}: ${err}")
endif()

# The project named is the project used.
file(COPY_FILE ${P} ${WORK}/p/DATA/low.cfg)
refused(1 "low.CFG" info ${WORK}/p/DATA/low.cfg)
file(COPY_FILE ${P} ${WORK}/p/DATA/v1.2.CFG)
file(WRITE ${WORK}/t.txt "abc\r\n")
refused(1 "v1.CFG" import ${WORK}/p/DATA/v1.2.CFG ${WORK}/t.txt)
if(EXISTS ${WORK}/p/DATA/v1.MSG)
    message(FATAL_ERROR "import wrote another project's v1.MSG")
endif()

# A reversed range, and texts that would carry frames of their own.
refused(2 "啟始幕號不能大於結束幕號!" encode ${P} --from 5 --to 2)
refused(2 "啟始幕號不能大於結束幕號!" send ${P} --serial ${WORK}/no-such-port --from 5 --to 2)
string(ASCII 3 etx)
string(ASCII 11 vt)
string(ASCII 2 stx)
set(bright "x${etx}${vt}${stx}BRIGHT1${stx}120${etx}")
refused(2 "控制字元" command insert --line 1 --count 1 --text "${bright}" --project ${P})
refused(2 "控制字元" command insert-auto --slot 1 --count 1 --text "a\nb" --project ${P})
refused(2 "控制字元" send-command insert --line 1 --count 1 --text "${bright}" ${P}
    --serial ${WORK}/no-such-port)
