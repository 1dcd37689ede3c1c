# The artwork tests write their pictures with libpng, the independent oracle
# that only tests link.
find_package(PNG REQUIRED)
target_link_libraries(frontend_test_artwork PRIVATE PNG::PNG)
