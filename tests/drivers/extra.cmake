include(${CMAKE_CURRENT_LIST_DIR}/neogeo/neogeo.cmake)
