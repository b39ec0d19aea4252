# The translation template po/lumora.pot from the sources: the programs' texts (marked with _(),
# wxPLURAL() and N_()), the menu entry and the AppStream metainfo.
#   MODE write: writes po/lumora.pot when a message changed (a new date alone leaves it as it is).
#   MODE check: fails when po/lumora.pot is not what the sources make.
# cmake -DXGETTEXT=... -DSOURCE_DIR=... -DVERSION=... -DMODE=write|check -DWORK_DIR=... -P Template.cmake
set(template ${SOURCE_DIR}/po/lumora.pot)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/agent/*.cpp ${SOURCE_DIR}/agent/*.h
     ${SOURCE_DIR}/changer/*.cpp ${SOURCE_DIR}/changer/*.h
     ${SOURCE_DIR}/config/*.cpp ${SOURCE_DIR}/config/*.h
     ${SOURCE_DIR}/core/*.cpp ${SOURCE_DIR}/core/*.h
     ${SOURCE_DIR}/library/*.cpp ${SOURCE_DIR}/library/*.h)
list(SORT sources)
# Made beside the build, never in the sources unless it is to be written there.
string(RANDOM LENGTH 8 tag)
file(MAKE_DIRECTORY ${WORK_DIR})
set(made ${WORK_DIR}/lumora.pot.${tag})
# Paths relative to the source folder, so the template's references do not depend on where it lies.
# Each file's language comes from its name (C++, the menu entry, the AppStream metainfo).
execute_process(
  COMMAND ${XGETTEXT} --output=${made} --from-code=UTF-8 --add-comments=TRANSLATORS:
          --package-name=Lumora --package-version=${VERSION} --msgid-bugs-address=lumora@tandrel.com
          --copyright-holder=Tandrel --keyword=_ --keyword=wxPLURAL:1,2 --keyword=N_ --keyword=wxTRANSLATE
          ${sources} resources/Lumora.desktop resources/metainfo/com.tandrel.lumora.metainfo.xml
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${made})
  message(FATAL_ERROR "xgettext failed")
endif()

# The same messages are the same template, whatever day it was made.
function(without_date file out)
  file(READ ${file} text)
  string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\"" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
set(old "")
if(EXISTS ${template})
  without_date(${template} old)
endif()
without_date(${made} new)
if(old STREQUAL new)
  file(REMOVE ${made})
  if(MODE STREQUAL "write")
    message(STATUS "po/lumora.pot is up to date")
  endif()
elseif(MODE STREQUAL "write")
  configure_file(${made} ${template} COPYONLY)
  file(REMOVE ${made})
  message(STATUS "po/lumora.pot written")
else()
  file(REMOVE ${made})
  message(FATAL_ERROR "po/lumora.pot does not match the sources: cmake --build <build> --target pot")
endif()
