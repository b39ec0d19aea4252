# Merges the translations of every catalog into the menu entry (MODE desktop) or the AppStream
# metainfo (MODE xml): one language after the other, each pass reading the file the last one wrote.
# cmake -DMSGFMT=... -DMODE=desktop|xml -DTEMPLATE=... -DOUTPUT=... -DPO_FILES=a.po;b.po -P MergeTranslations.cmake
get_filename_component(name ${OUTPUT} NAME)
get_filename_component(dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
# The file name tells msgfmt which rules apply (*.desktop, *.metainfo.xml), so the passes keep it.
set(work ${dir}/.merge)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/a ${work}/b)
set(current ${TEMPLATE})
set(next ${work}/a/${name})
foreach(po IN LISTS PO_FILES)
  get_filename_component(language ${po} NAME_WE)
  execute_process(COMMAND ${MSGFMT} --${MODE} --template=${current} -l ${language} -o ${next} ${po}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "msgfmt --${MODE} failed for ${po}")
  endif()
  set(current ${next})
  if(next STREQUAL "${work}/a/${name}")
    set(next ${work}/b/${name})
  else()
    set(next ${work}/a/${name})
  endif()
endforeach()
configure_file(${current} ${OUTPUT} COPYONLY)
file(REMOVE_RECURSE ${work})
