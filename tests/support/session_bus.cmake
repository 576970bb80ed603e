# A session bus of its own and a notification service on it that records what it is sent
# (dbus-daemon, python3-dbus and python3-gi), for tests and benchmarks.
find_package(GTest REQUIRED)
add_library(session_bus STATIC ${CMAKE_CURRENT_LIST_DIR}/session_bus.cpp)
target_include_directories(session_bus PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(session_bus
    PRIVATE NOTIFICATION_RECORDER="${CMAKE_CURRENT_LIST_DIR}/notification_recorder.py")
target_link_libraries(session_bus PUBLIC child_process GTest::gtest)
