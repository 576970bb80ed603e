# Starts the local service (sim/run) for network tests and drives its control interface.
find_package(CURL REQUIRED)
add_library(sim_fixture STATIC ${CMAKE_CURRENT_LIST_DIR}/sim_server.cpp)
target_include_directories(sim_fixture PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(sim_fixture PUBLIC QUILLON_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(sim_fixture PUBLIC CURL::libcurl GTest::gtest)

# Registers a network test program's tests twice: as they are, against a service that offers
# HTTP/2 and HTTP/1.1 by ALPN (libcurl takes HTTP/2), and with the suffix ".http1" against
# one that offers HTTP/1.1 only. Further arguments go to gtest_discover_tests.
function(discover_network_tests target)
    gtest_discover_tests(${target} ${ARGN} PROPERTIES ENVIRONMENT QUILLON_SIM_HTTP=2)
    gtest_discover_tests(${target} ${ARGN} TEST_SUFFIX .http1
                         PROPERTIES ENVIRONMENT QUILLON_SIM_HTTP=1.1)
endfunction()
