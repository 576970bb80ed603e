# The program's side of a network test against the local service: settings pointed at it,
# a client signed as one of its users, and the requests it logged.
add_library(sim_client STATIC ${CMAKE_CURRENT_LIST_DIR}/sim_client.cpp)
target_include_directories(sim_client PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(sim_client PUBLIC sim_fixture api)
