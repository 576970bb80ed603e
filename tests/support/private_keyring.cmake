# A Secret Service of a test's own: gnome-keyring-daemon on a private session bus.
add_library(private_keyring STATIC ${CMAKE_CURRENT_LIST_DIR}/private_keyring.cpp)
target_include_directories(private_keyring PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(private_keyring PUBLIC child_process session_bus)
