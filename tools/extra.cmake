# Tools that run on the scripted test processors (scheduler demo) or read a
# ROM folder through the test file access (ROM-loading report).
foreach(tool scheduler_demo romload_report)
  if(TARGET ${tool})
    target_link_libraries(${tool} PRIVATE kizo_testsupport)
    target_include_directories(${tool} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  endif()
endforeach()

# chipplay: a register script played on one sound chip into a WAV file. The
# player and its chip rows are an object library, so that the tests use the
# same table; the program itself is build/tools/chipplay.
file(GLOB chipplay_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/chipplay/*.cpp)
list(REMOVE_ITEM chipplay_srcs ${CMAKE_CURRENT_SOURCE_DIR}/chipplay/main.cpp)
add_library(kizo_chipplay OBJECT ${chipplay_srcs})
target_include_directories(kizo_chipplay PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR})
target_link_libraries(kizo_chipplay PUBLIC kizo_sound kizo_core kizo_base kizo_osd_contract)
add_executable(chipplay ${CMAKE_CURRENT_SOURCE_DIR}/chipplay/main.cpp)
target_link_libraries(chipplay PRIVATE kizo_chipplay kizo_osd_headless kizo_sound kizo_core kizo_base)

# The demo tools refuse bad input with a message instead of running away.
foreach(rate 0 -5 inf nan 60x)
  add_test(NAME tools.scheduler_demo_refuses_fps_${rate} COMMAND scheduler_demo -fps ${rate} 1)
  set_tests_properties(tools.scheduler_demo_refuses_fps_${rate} PROPERTIES
    LABELS tools PASS_REGULAR_EXPRESSION "-fps needs a positive rate")
endforeach()
add_test(NAME tools.romload_report_make_in_an_unwritable_place COMMAND romload_report --make /dev/null/set)
set_tests_properties(tools.romload_report_make_in_an_unwritable_place PROPERTIES
  LABELS tools PASS_REGULAR_EXPRESSION "cannot write the demo set in /dev/null/set")
