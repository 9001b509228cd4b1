# Installs the independent BCF readers from the committed lockfile into WORK (npm ci, from the
# npm cache when it holds them) and runs the reader test of TEST against them.
file(MAKE_DIRECTORY ${WORK})
file(COPY ${SOURCE}/package.json ${SOURCE}/package-lock.json ${SOURCE}/read.mjs DESTINATION ${WORK})
execute_process(COMMAND ${NPM} ci --prefer-offline --no-audit --no-fund WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE installed OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "npm ci of the BCF readers failed:\n${log}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env PLINTH_BCF_READERS=${WORK}
  ${TEST} --gtest_filter=BcfReaders.* RESULT_VARIABLE passed)
if(NOT passed EQUAL 0)
  message(FATAL_ERROR "the BCF readers disagree with the files (see above)")
endif()
