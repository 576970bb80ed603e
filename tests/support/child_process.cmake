# Programs a test starts (daemons, the installed program), ended with the test program.
add_library(child_process STATIC ${CMAKE_CURRENT_LIST_DIR}/child_process.cpp)
target_include_directories(child_process PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(child_process PUBLIC GTest::gtest)
