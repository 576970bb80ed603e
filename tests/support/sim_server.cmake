# Starts the local service (sim/run) for network tests and drives its control interface.
find_package(CURL REQUIRED)
add_library(sim_fixture STATIC ${CMAKE_CURRENT_LIST_DIR}/sim_server.cpp)
target_include_directories(sim_fixture PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(sim_fixture PUBLIC QUILLON_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(sim_fixture PUBLIC CURL::libcurl GTest::gtest)
