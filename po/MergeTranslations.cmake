# Merges the translations of every catalog into the menu entry (MODE desktop) or the AppStream
# metainfo (MODE xml), with msgfmt's bulk mode: it reads the catalogs that a LINGUAS file names,
# beside it in one folder, which is made here from the catalogs that the build found.
# cmake -DMSGFMT=... -DMODE=desktop|xml -DTEMPLATE=... -DOUTPUT=... -DPO_FILES=a.po;b.po -P MergeTranslations.cmake
get_filename_component(dir ${OUTPUT} DIRECTORY)
set(work ${OUTPUT}.po)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${dir} ${work})
set(languages "")
foreach(po IN LISTS PO_FILES)
  get_filename_component(language ${po} NAME_WE)
  configure_file(${po} ${work}/${language}.po COPYONLY)
  string(APPEND languages "${language}\n")
endforeach()
file(WRITE ${work}/LINGUAS "${languages}")
execute_process(COMMAND ${MSGFMT} --${MODE} --template=${TEMPLATE} -d ${work} -o ${OUTPUT}
                RESULT_VARIABLE failed)
file(REMOVE_RECURSE ${work})
if(failed)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "msgfmt --${MODE} failed for ${OUTPUT}")
endif()
